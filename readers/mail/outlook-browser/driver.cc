#include "readers/mail/outlook-browser/driver.h"

#include <array>

#include "readers/common/browser_reader.h"
#include "readers/common/console.h"
#include "shared/accessibility/output.h"
#include "shared/accessibility/read_snapshot.h"
#include "shared/accessibility/window_url.h"
#include "shared/browsers/browser_table.h"

namespace mail::outlook::browser {

namespace {

using namespace std::string_view_literals;

// What the walks read from the elements they visit: the first read of one of them on an
// element fetches them all in one round trip.
constexpr std::array kWalkedAttributes = {"AXRole"sv,        "AXRoleDescription"sv, "AXTitle"sv,
                                          "AXDescription"sv, "AXValue"sv,           "AXChildren"sv};

// The hosts that serve Outlook on the web: work and school accounts, personal accounts, and the
// older Microsoft 365 address.
constexpr std::array kOutlookHostHints = {"outlook.office.com"sv, "outlook.live.com"sv, "outlook.office365.com"sv};

constexpr readers::BrowserReader kBrowserReader{
    .form = readers::CommandLineForm::keyWithAdjacentDebug, .printUsage = printUsage, .extract = extractOutlookEmails};

}  // namespace

json::Value OutlookMailbox::toJson() const {
  json::Value list = json::Value::array();
  for (const OutlookEmail& e : emails) list.push_back(e.toJson());
  json::Value v = json::Value::object();
  v["browser"] = browser;
  v["url"] = url;
  v["emails"] = std::move(list);
  v["timestamp"] = timestamp;
  return v;
}

void printUsage() {
  readers::printText(
      "Usage: outlook-browser-reader <browser>\n"
      "\n"
      "Extracts Outlook emails from the browser's accessibility tree.\n"
      "\n"
      "Arguments:\n"
      "  <browser>       Browser to inspect. Supported: " +
      browsers::sortedBrowserKeys() +
      "\n"
      "\n"
      "Examples:\n"
      "  outlook-browser-reader chrome\n"
      "  outlook-browser-reader edge\n"
      "  outlook-browser-reader chrome --debug\n"
      "\n"
      "Note: Make sure the browser has Outlook Web open and focused with an email visible.\n");
}

void extractOutlookEmails(std::string_view browserKey, bool debug) {
  const auto opened = readers::openOrPrintError(readers::browserWindowPlan(browserKey, readers::kFocusedBrowserWindow),
                                                json::Slash::plain);
  if (!opened) return;

  const std::string& displayName = opened->browser->displayName;
  std::string url = accessibility::getWindowURL(opened->window, kOutlookHostHints);
  // The open conversation's messages; only without any, the rows of the message list.
  std::vector<OutlookEmail> emails = findOutlookEmails(opened->window, kWalkRules);
  if (emails.empty()) emails = findEmailsFromList(opened->window, kWalkRules);

  if (debug)
    readers::printDebugBlock(
        "Outlook", {"Browser: " + displayName, "URL: " + url, "Emails found: " + std::to_string(emails.size())});
  accessibility::printJSON(
      OutlookMailbox{displayName, std::move(url), std::move(emails), accessibility::getCurrentTimestamp()},
      json::Slash::plain);
}

int run(const std::vector<std::string>& args) {
  accessibility::ReadSnapshot snapshot(kWalkedAttributes);
  return readers::runBrowserReader(args, kBrowserReader);
}

}  // namespace mail::outlook::browser
