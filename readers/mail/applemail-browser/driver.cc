#include "readers/mail/applemail-browser/driver.h"

#include <array>

#include "readers/common/browser_reader.h"
#include "readers/common/console.h"
#include "readers/mail/common/web_reader.h"
#include "shared/accessibility/output.h"
#include "shared/accessibility/read_snapshot.h"

namespace mail::applemail::browser {

namespace {

using namespace std::string_view_literals;

// What the walks read from most of the elements they visit: the first read of one of them on an
// element fetches those the element lacks in one round trip. A description is
// read on its own.
constexpr std::array kWalkedAttributes = {"AXRole"sv, "AXTitle"sv, "AXValue"sv, "AXChildren"sv};

// The page exposes its tree without the browser's enhanced interface.
const readers::BrowserWindow kBrowserWindow{.enhancedInterface = false, .reports = kWebMailReports};

constexpr readers::BrowserReader kBrowserReader{
    .form = readers::CommandLineForm::keyAlone,
    .printUsage = printUsage,
    .extract = [](std::string_view browserKey, bool) { extractAppleMailContent(browserKey); },
};

}  // namespace

void printUsage() { readers::printText("Usage: applemail-browser-reader <browser>\n"); }

void extractAppleMailContent(std::string_view browserKey) {
  // The address is not read.
  const auto opened =
      readers::openOrPrintError(readers::browserWindowPlan(browserKey, kBrowserWindow), json::Slash::plain);
  if (!opened) return;

  AppleMailParser parser(kWalkRules);
  parser.parse(opened->window);
  accessibility::printJSON(MailThread{parser.topic, std::move(parser.messages), threadTimestamp()}, json::Slash::plain);
}

int run(const std::vector<std::string>& args) {
  accessibility::ReadSnapshot snapshot(kWalkedAttributes);
  return readers::runBrowserReader(args, kBrowserReader);
}

}  // namespace mail::applemail::browser
