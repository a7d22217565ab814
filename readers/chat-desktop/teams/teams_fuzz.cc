// Fuzz target of the texts both Teams readers parse: message descriptions, heading titles and
// date headings (desktop and browser rules), the shared stamp, author and date rules, the window
// titles, the message walks over a small window, and the two display-time formatters under
// several clocks. Nothing may crash, hang or trip a sanitizer, and every text that comes out is
// well-formed UTF-8.
#include <cstddef>
#include <cstdint>

#include "readers/chat-browser/teams/browser_walk.h"
#include "readers/chat-browser/teams/chat_context.h"
#include "readers/chat-browser/teams/heading_parsers.h"
#include "readers/chat-browser/teams/message_description.h"
#include "readers/chat-browser/teams/time_format.h"
#include "readers/chat-desktop/teams/chat_context.h"
#include "readers/chat-desktop/teams/date_text.h"
#include "readers/chat-desktop/teams/description_rules.h"
#include "readers/chat-desktop/teams/desktop_walk.h"
#include "readers/chat-desktop/teams/message_parsers.h"
#include "readers/chat-desktop/teams/time_format.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using teams::DateTime;
using teams::TeamsMessage;

void check(const std::optional<TeamsMessage>& m, std::string_view what) {
  if (m) fuzz::expectUtf8All(what, m->sender, m->message, m->date, m->time);
}

void check(const std::optional<DateTime>& d, std::string_view what) {
  if (d) fuzz::expectUtf8All(what, d->date, d->time);
}

void checkMessages(const std::vector<TeamsMessage>& messages) {
  for (const TeamsMessage& m : messages) {
    fuzz::expectUtf8All("a walked message", m.sender, m.message, m.date, m.time);
    fuzz::expectUtf8(teams::desktop::formatTimestamp(m.date, m.time), "desktop formatTimestamp of a message");
    fuzz::expectUtf8(teams::browser::formatTimestamp(m.date, m.time), "browser formatTimestamp of a message");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const fuzz::Clock& clock = in.pick(fuzz::kClocks);
  const std::string title = in.text();        // the window's title
  const std::string description = in.text();  // a message element's description
  const std::string heading = in.text();      // a heading's title
  const std::string date = in.text();
  const std::string time = in.rest();

  const std::string window =
      fuzz::element({{"$id", fuzz::str("w")}, {"AXTitle", fuzz::str(title)}},
                    {fuzz::element({{"AXRole", fuzz::str("AXHeading")}, {"AXTitle", fuzz::str(date)}}),
                     fuzz::element({{"AXRole", fuzz::str("AXHeading")}, {"AXTitle", fuzz::str(heading)}},
                                   {fuzz::element({{"AXDescription", fuzz::str(time)}})}),
                     fuzz::element({{"AXDescription", fuzz::str(description)}})});
  fuzz::World world(clock, fuzz::element({{"AXWindows", "[" + window + "]"}}));

  (void)teams::namesInterfaceControl(description);
  const teams::AuthorSplit author = teams::splitAuthor(description);
  fuzz::expectUtf8All("splitAuthor", author.sender, author.message);
  check(teams::headingMessage(heading, date, time), "headingMessage");
  if (auto day = teams::shortDayMonthDate(date)) fuzz::expectUtf8(*day, "shortDayMonthDate");

  check(teams::desktop::parseTeamsMessageDescription(description), "desktop parseTeamsMessageDescription");
  check(teams::desktop::parseTeamsHeadingTitle(heading, date, time), "desktop parseTeamsHeadingTitle");
  check(teams::desktop::parseDateTimeHeading(heading), "desktop parseDateTimeHeading");
  check(teams::desktop::extractDateTimeFromDescription(description), "extractDateTimeFromDescription");
  check(teams::browser::parseTeamsMessageDescription(description), "browser parseTeamsMessageDescription");
  check(teams::browser::parseTeamsHeadingTitle(heading, date, time), "browser parseTeamsHeadingTitle");
  check(teams::browser::parseDateTimeHeading(heading), "browser parseDateTimeHeading");

  fuzz::expectUtf8(teams::desktop::formatTimestamp(date, time), "desktop formatTimestamp");
  fuzz::expectUtf8(teams::browser::formatTimestamp(date, time), "browser formatTimestamp");

  fuzz::expectUtf8(teams::desktop::findTeamsChatContext(world.element("w")).chatName, "desktop chat context");
  fuzz::expectUtf8(teams::browser::findTeamsChatContext(world.element("w")).chatName, "browser chat context");
  checkMessages(teams::desktop::findAllTeamsMessages(world.element("w")));
  checkMessages(teams::browser::findAllTeamsMessages(world.element("w")));
  return 0;
}
