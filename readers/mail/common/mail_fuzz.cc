// Fuzz target of the texts the five mail readers parse: sender fields and addresses, long dates,
// subject lines, list rows ("<address> <subject…> <time> <preview…>"), time and year tests, the
// interface labels they drop, and a browser window's address; each reader's own walk runs over a
// small window that puts the fuzzed texts where that reader looks for them. Nothing may crash,
// hang or trip a sanitizer, and every text that comes out is well-formed UTF-8.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "readers/mail/applemail-browser/driver.h"
#include "readers/mail/applemail-browser/mail_parser.h"
#include "readers/mail/applemail-desktop/driver.h"
#include "readers/mail/applemail-desktop/native_parser.h"
#include "readers/mail/gmail-browser/driver.h"
#include "readers/mail/gmail-browser/gmail_parser.h"
#include "readers/mail/outlook-browser/driver.h"
#include "readers/mail/outlook-browser/email_walk.h"
#include "readers/mail/outlook-desktop/driver.h"
#include "readers/mail/outlook-desktop/native_parser.h"
#include "shared/accessibility/window_url.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using fuzz::element;
using fuzz::str;

constexpr std::array<std::string_view, 2> kHostHints = {"mail.google.com", "outlook.office.com"};

void checkMessages(const std::vector<mail::MailMessage>& messages, std::string_view what) {
  for (const mail::MailMessage& m : messages)
    fuzz::expectUtf8All(what, m.subject, m.senderName, m.senderEmail, m.date, m.body);
}

std::string withId(std::string_view id, std::initializer_list<std::pair<std::string_view, std::string>> members,
                   const std::vector<std::string>& children = {}) {
  std::string out = element(members, children);
  return "{\"AXIdentifier\": " + str(id) + (out.size() > 2 ? ", " : "") + out.substr(1);
}

std::string staticText(const std::string& value) {
  return element({{"AXRole", str("AXStaticText")}, {"AXValue", str(value)}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const fuzz::Clock& clock = in.pick(fuzz::kClocks);
  const std::string sender = in.text();   // a sender field, a heading naming the sender
  const std::string date = in.text();     // a date field
  const std::string subject = in.text();  // a subject, a heading
  const std::string row = in.text();      // a list row's value or description
  const std::string body = in.rest();     // a body text, an address bar

  const mail::outlook::desktop::Sender parsed = mail::outlook::desktop::parseSender(sender);
  fuzz::expectUtf8All("parseSender", parsed.name, parsed.address);
  fuzz::expectUtf8(mail::outlook::desktop::NativeOutlookParser::formatDate(date), "formatDate");
  (void)mail::gmail::browser::holdsYear(date);
  (void)mail::gmail::browser::GmailParser::shouldIgnore(body);
  (void)mail::applemail::browser::AppleMailParser::isTimeFormat(date);
  (void)mail::applemail::browser::AppleMailParser::isUIHeading(subject);
  (void)mail::applemail::browser::AppleMailParser::shouldIgnore(body);

  // Where the desktop readers look: identifiers and the reading pane.
  const std::string outlookDesktop = element(
      {}, {withId("HeaderMainContainer", {}, {withId("_NS:20", {{"AXValue", str(subject)}}), staticText(subject)}),
           withId("messageHeaderFromContent", {{"AXValue", str(sender)}}),
           withId("messageHeaderTimeStampContent", {{"AXTitle", str(date)}}),
           element({{"AXDescription", str("Reading Pane")}}, {staticText(body)})});
  const std::string appleDesktop = withId("message_view", {},
                                          {withId("message_header", {},
                                                  {withId("message.from.0", {{"AXValue", str(sender)}}),
                                                   withId("message.timestamp", {{"AXValue", str(date)}}),
                                                   withId("message.header.content", {{"AXValue", str(subject)}},
                                                          {withId("message.from.0", {{"AXValue", str(sender)}})})}),
                                           withId("_MAIL_MESSAGE_BODY", {}, {staticText(body)})});
  // Where the web readers look: headings, list rows, message groups, the address bar.
  const std::string gmail =
      element({}, {element({{"AXRole", str("AXHeading")}, {"AXTitle", str(subject)}}),
                   element({{"AXRole", str("AXHeading")}, {"AXTitle", str(sender)}}),
                   element({{"AXRole", str("AXStaticText")}, {"AXValue", str(date)}, {"AXHelp", str(date)}}),
                   staticText(row), staticText(body)});
  const std::string appleList = element(
      {{"AXRole", str("AXOutline")}, {"AXDescription", str("Messages")}},
      {element(
          {{"AXRole", str("AXRow")}, {"AXDescription", str(row)}},
          {element({}, {element({}, {element({}, {staticText(sender), staticText(date), staticText(subject),
                                                  element({{"AXRole", str("AXGroup")}}, {staticText(body)})})})})})});
  const std::string appleOpen =
      element({}, {element({{"AXRole", str("AXButton")}, {"AXTitle", str(sender)}, {"AXChildren", "[]"}}),
                   element({{"AXRole", str("AXHeading")}, {"AXTitle", str(subject)}}), staticText(date),
                   element({{"AXRole", str("AXWebArea")}, {"AXTitle", str("iCloud Mail")}}, {staticText(body)})});
  const std::string outlookWeb =
      element({}, {element({{"AXRole", str("AXMenuItem")}, {"AXValue", str(row)}}),
                   element({{"AXDescription", str("Email message")}},
                           {element({{"AXRole", str("AXHeading")}, {"AXTitle", str(subject)}}),
                            element({{"AXDescription", str(sender)}}), element({{"AXValue", str(date)}}),
                            element({{"AXRoleDescription", str("document")}, {"AXTitle", str(body)}})})});
  const std::string addressBar = element({{"AXRole", str("AXTextField")}, {"AXValue", str(body)}});
  const std::string window =
      element({{"$id", str("w")}, {"AXRole", str("AXWindow")}},
              {outlookDesktop, appleDesktop, gmail, appleList, appleOpen, outlookWeb, addressBar});
  fuzz::World world(clock, element({{"AXWindows", "[" + window + "]"}}));
  const platform::ElementRef w = world.element("w");

  mail::outlook::desktop::NativeOutlookParser outlook(mail::outlook::desktop::kWalkRules);
  outlook.parse(w);
  checkMessages(outlook.messages, "outlook-desktop-reader");
  mail::applemail::desktop::NativeMailParser apple(mail::applemail::desktop::kWalkRules);
  apple.parse(w);
  checkMessages(apple.messages, "applemail-desktop-reader");
  mail::gmail::browser::GmailParser gmailParser(mail::gmail::browser::kWalkRules);
  gmailParser.parse(w);
  gmailParser.finish();
  fuzz::expectUtf8(gmailParser.currentSubject, "gmail-browser-reader's subject");
  checkMessages(gmailParser.messages, "gmail-browser-reader");
  mail::applemail::browser::AppleMailParser appleWeb(mail::applemail::browser::kWalkRules);
  appleWeb.parse(w);
  checkMessages(appleWeb.messages, "applemail-browser-reader");
  for (const auto& list : {mail::outlook::browser::findEmailsFromList(w, mail::outlook::browser::kWalkRules),
                           mail::outlook::browser::findOutlookEmails(w, mail::outlook::browser::kWalkRules)})
    for (const auto& e : list)
      fuzz::expectUtf8All("outlook-browser-reader", e.subject, e.from, e.to, e.date, e.time, e.body);
  fuzz::expectUtf8(accessibility::getWindowURL(w, kHostHints), "getWindowURL");
  return 0;
}
