// Fuzz target of linkedin-browser-reader's texts: group headers ("<date> <name> sent the
// following messages at <time>"), day separators, the texts a message body drops, group names,
// the context buttons and links, and the display time under several clocks; then the context
// search and the message walk over a small page around the same texts. Nothing may crash, hang
// or trip a sanitizer, and every text that comes out is well-formed UTF-8.
#include <cstddef>
#include <cstdint>

#include "readers/chat-browser/common/personal_chat.h"
#include "readers/chat-browser/linkedin/context.h"
#include "readers/chat-browser/linkedin/driver.h"
#include "readers/chat-browser/linkedin/message_body.h"
#include "readers/chat-browser/linkedin/message_walk.h"
#include "readers/chat-common/readable_line.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace linkedin::browser;
  fuzz::Input in(data, size);
  const fuzz::Clock& clock = in.pick(fuzz::kClocks);
  const std::string header = in.text();  // a group's header value
  const std::string day = in.text();     // a "time" group's text: the day separator
  const std::string body = in.text();    // a message text
  const std::string name = in.text();    // a context button's or link's label
  const std::string time = in.rest();

  if (auto parsed = parseMessageHeaderValue(header)) {
    fuzz::expectUtf8All("parseMessageHeaderValue", parsed->sender, parsed->time, parsed->date);
    (void)shouldSkipText(body, parsed->sender);
  }
  (void)shouldSkipText(body, "");
  (void)looksLikeGroupName(name);
  (void)isDateSeparator(day);
  const std::string date = formatDateSeparator(day);
  fuzz::expectUtf8(date, "formatDateSeparator");
  fuzz::expectUtf8(composeTimeWithDate(time, date), "composeTimeWithDate");
  fuzz::expectUtf8(chat::formatTimestamp(time), "formatTimestamp");

  auto text = [](const std::string& value) {
    return fuzz::element({{"AXRole", fuzz::str("AXStaticText")}, {"AXValue", fuzz::str(value)}});
  };
  const std::string timeGroup =
      fuzz::element({{"AXRole", fuzz::str("AXGroup")}, {"AXRoleDescription", fuzz::str("time")}}, {text(day)});
  const std::string group =
      fuzz::element({{"AXRole", fuzz::str("AXGroup")}}, {timeGroup, text(header), text(body), text(time)});
  const std::string window =
      fuzz::element({{"$id", fuzz::str("w")}, {"AXRole", fuzz::str("AXWindow")}},
                    {group, fuzz::element({{"AXRole", fuzz::str("AXButton")}, {"AXTitle", fuzz::str(name)}}),
                     fuzz::element({{"AXRole", fuzz::str("AXLink")}, {"AXDescription", fuzz::str(name)}}),
                     fuzz::element({{"AXRole", fuzz::str("AXButton")}, {"AXDescription", fuzz::str(name)}})});
  fuzz::World world(clock, fuzz::element({{"AXWindows", "[" + window + "]"}}));

  fuzz::expectUtf8(findLinkedInContext(world.element("w"), kWalkRules).name, "findLinkedInContext");
  for (const LinkedInMessage& m : refineMessages(extractLinkedInMessages(world.element("w"), kWalkRules))) {
    fuzz::expectUtf8All("a walked message", m.sender, m.message, m.time);
    fuzz::expectUtf8(chat::renderReadableLine(m.sender, chat::formatTimestamp(m.time), m.message), "the readable line");
  }
  return 0;
}
