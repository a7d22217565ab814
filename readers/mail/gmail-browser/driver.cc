#include "readers/mail/gmail-browser/driver.h"

#include <array>

#include "readers/common/browser_reader.h"
#include "readers/common/console.h"
#include "readers/mail/common/web_reader.h"
#include "shared/accessibility/output.h"
#include "shared/accessibility/read_snapshot.h"
#include "shared/accessibility/window_url.h"

namespace mail::gmail::browser {

namespace {

using namespace std::string_view_literals;

// What the walks read from the elements they visit: the first read of one of them on an
// element fetches them all in one round trip.
constexpr std::array kWalkedAttributes = {"AXRole"sv, "AXRoleDescription"sv, "AXTitle"sv,   "AXValue"sv,
                                          "AXHelp"sv, "AXDescription"sv,     "AXChildren"sv};

// The host of Gmail's web application, then the service's own domain: a text field holding
// either is the address bar.
constexpr std::array kGmailHostHints = {"mail.google.com"sv, "gmail.com"sv};

const readers::BrowserWindow kBrowserWindow{.reports = kWebMailReports};

constexpr readers::BrowserReader kBrowserReader{
    .form = readers::CommandLineForm::keyAlone,
    .printUsage = printUsage,
    .extract = [](std::string_view browserKey, bool) { extractGmailContent(browserKey); },
};

}  // namespace

json::Value GmailThread::toJson() const {
  json::Value v = MailThread{topic, messages, timestamp}.toJson();
  v["url"] = url;
  return v;
}

void printUsage() { readers::printText("Usage: gmail-browser-reader <browser>\n"); }

void extractGmailContent(std::string_view browserKey) {
  const auto opened =
      readers::openOrPrintError(readers::browserWindowPlan(browserKey, kBrowserWindow), json::Slash::plain);
  if (!opened) return;

  std::string url = accessibility::getWindowURL(opened->window, kGmailHostHints);
  GmailParser parser(kWalkRules);
  parser.parse(opened->window);
  parser.finish();
  const GmailThread thread{std::move(url), parser.currentSubject, std::move(parser.messages), threadTimestamp()};
  accessibility::printJSON(thread, json::Slash::plain);
}

int run(const std::vector<std::string>& args) {
  accessibility::ReadSnapshot snapshot(kWalkedAttributes);
  return readers::runBrowserReader(args, kBrowserReader);
}

}  // namespace mail::gmail::browser
