// Fuzz target of the texts both Slack readers parse: window titles and channel descriptions
// (desktop and browser rules), action labels against button titles, time stamps and their split,
// reply counts, message elements and the thread panel through the walks, and the shared
// display-time formatter under several clocks. Nothing may crash, hang or trip a sanitizer, and
// every text that comes out is well-formed UTF-8.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "readers/chat-browser/slack/context.h"
#include "readers/chat-browser/slack/walkers.h"
#include "readers/chat-desktop/slack/action_labels.h"
#include "readers/chat-desktop/slack/message_parser.h"
#include "readers/chat-desktop/slack/native_parser.h"
#include "readers/chat-desktop/slack/time_format.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

constexpr std::array<std::string_view, 4> kLabels = {"Edit", "Pin", "Reply in thread", "a\\Eb"};

template <typename Messages>
void checkMessages(const Messages& messages, std::string_view what) {
  for (const auto& m : messages) {
    fuzz::expectUtf8All(what, m.sender, m.message, m.date, m.time);
    fuzz::expectUtf8(slack::formatTimestamp(m.date, m.time), "formatTimestamp of a message");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const fuzz::Clock& clock = in.pick(fuzz::kClocks);
  const slack::LabelCase letterCase = in.flag() ? slack::LabelCase::exact : slack::LabelCase::ignored;
  const std::string title = in.text();        // the window's title
  const std::string description = in.text();  // a group's description: channel, thread panel
  const std::string button = in.text();       // a button's title in a message: sender or action
  const std::string stamp = in.text();        // a link's description in a message: its time stamp
  const std::string body = in.text();         // a static text in a message
  const std::string date = in.rest();

  const std::string message =
      fuzz::element({{"AXRoleDescription", fuzz::str("message")}},
                    {fuzz::element({{"AXRole", fuzz::str("AXButton")}, {"AXTitle", fuzz::str(button)}}),
                     fuzz::element({{"AXRole", fuzz::str("AXLink")}, {"AXDescription", fuzz::str(stamp)}}),
                     fuzz::element({{"AXRole", fuzz::str("AXStaticText")}, {"AXValue", fuzz::str(body)}}),
                     fuzz::element({{"AXRole", fuzz::str("AXButton")}, {"AXTitle", fuzz::str(body)}})});
  const std::string panel = fuzz::element({{"AXRole", fuzz::str("AXGroup")},
                                           {"AXRoleDescription", fuzz::str("dialog")},
                                           {"AXDescription", fuzz::str(description)}},
                                          {message});
  const std::string window =
      fuzz::element({{"$id", fuzz::str("w")}, {"AXTitle", fuzz::str(title)}},
                    {fuzz::element({{"AXDescription", fuzz::str(description)}}), message, panel});
  fuzz::World world(clock, fuzz::element({{"AXWindows", "[" + window + "]"}}));

  (void)slack::containsLabelWord(button, body, letterCase);
  (void)slack::containsAnyLabelWord(button, kLabels, letterCase);
  const auto [datePart, timePart] = slack::desktop::parseTimestamp(stamp);
  fuzz::expectUtf8All("parseTimestamp", datePart, timePart);
  fuzz::expectUtf8(slack::formatTimestamp(date, stamp), "formatTimestamp");

  slack::desktop::NativeSlackParser parser(slack::desktop::kWalkRules);
  parser.parse(world.element("w"));
  fuzz::expectUtf8All("the desktop context", parser.channelName, parser.workspaceName);
  checkMessages(parser.messages, "a desktop message");

  const slack::browser::SlackContext context =
      slack::browser::findSlackContext(world.element("w"), slack::browser::kWalkRules);
  fuzz::expectUtf8All("the browser context", context.channelName, context.workspaceName);
  const auto messages = slack::browser::fillMissingSenders(slack::browser::fillMissingDates(
      slack::browser::findSlackMessages(world.element("w"), slack::browser::kWalkRules, 0, /*isThreadReply=*/false,
                                        /*skipThreadPanel=*/false)));
  checkMessages(messages, "a browser message");
  return 0;
}
