// Fuzz target of whatsapp-browser-reader's texts: a message row's texts and sender, chat names
// and their hints, day separators, the readable line and the display time under several clocks;
// then the landmark search and the message walk over a small page around the same texts.
// Nothing may crash, hang or trip a sanitizer, every text that comes out is well-formed UTF-8,
// and trimming commas twice changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "readers/chat-browser/common/personal_chat.h"
#include "readers/chat-browser/whatsapp/driver.h"
#include "readers/chat-browser/whatsapp/landmarks.h"
#include "readers/chat-browser/whatsapp/message_walk.h"
#include "readers/chat-browser/whatsapp/row_parser.h"
#include "readers/chat-common/readable_line.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using whatsapp::browser::WhatsAppMessage;

void checkMessages(const std::vector<WhatsAppMessage>& messages, std::string_view what) {
  for (const WhatsAppMessage& m : messages) {
    fuzz::expectUtf8All(what, m.sender, m.message, m.time, m.replyTo.value_or(""));
    fuzz::expectUtf8(
        chat::renderReadableLine(m.sender, chat::formatTimestamp(m.time), m.message, m.replyTo.value_or("")),
        "renderReadableLine");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace whatsapp::browser;
  fuzz::Input in(data, size);
  const fuzz::Clock& clock = in.pick(fuzz::kClocks);
  const bool withSender = in.flag();
  const std::string name = in.text();   // compose box, banner heading, sender
  const std::string day = in.text();    // a day separator
  const std::string first = in.text();  // the row's texts
  const std::string second = in.text();
  const std::string third = in.rest();

  const std::optional<std::string> sender = withSender ? std::optional(name) : std::nullopt;
  std::vector<WhatsAppMessage> parsed;
  if (auto m = parseRowTexts({first, second, third}, sender)) parsed.push_back(*m);
  checkMessages(parsed, "parseRowTexts");
  checkMessages(refineMessages(parsed, name), "refineMessages");
  fuzz::expectUtf8(cleanChatName(name), "cleanChatName");
  (void)isDateSeparator(day);
  fuzz::expectUtf8(formatDateSeparator(day), "formatDateSeparator");

  const std::string trimmed = chat::trimCommas(third);
  fuzz::expectUtf8(trimmed, "trimCommas");
  if (chat::trimCommas(trimmed) != trimmed) {
    std::fprintf(stderr, "trimCommas is not idempotent\n");
    std::abort();
  }

  auto text = [](const std::string& value) {
    return fuzz::element({{"AXRole", fuzz::str("AXStaticText")}, {"AXValue", fuzz::str(value)}});
  };
  const std::string banner =
      fuzz::element({{"AXRole", fuzz::str("AXGroup")}, {"AXRoleDescription", fuzz::str("banner")}},
                    {fuzz::element({{"AXRole", fuzz::str("AXHeading")}, {"AXTitle", fuzz::str(name)}})});
  const std::string row = fuzz::element(
      {{"AXRole", fuzz::str("AXRow")}},
      {fuzz::element({{"AXRole", fuzz::str("AXGroup")}, {"AXDescription", fuzz::str(name + ":")}}), text(first),
       text(second), fuzz::element({{"AXRole", fuzz::str("AXImage")}, {"AXDescription", fuzz::str(third)}})});
  const std::string window = fuzz::element(
      {{"$id", fuzz::str("w")}, {"AXRole", fuzz::str("AXWindow")}},
      {banner, text(day), row,
       fuzz::element({{"AXRole", fuzz::str("AXTextArea")}, {"AXDescription", fuzz::str("Type to " + name)}})});
  fuzz::World world(clock, fuzz::element({{"AXWindows", "[" + window + "]"}}));

  fuzz::expectUtf8(findWhatsAppContext(world.element("w"), kWalkRules).name, "findWhatsAppContext");
  std::string currentDate;
  checkMessages(findWhatsAppMessages(world.element("w"), kWalkRules, 0, false, std::nullopt, currentDate),
                "findWhatsAppMessages");
  fuzz::expectUtf8(currentDate, "the walk's date");
  return 0;
}
