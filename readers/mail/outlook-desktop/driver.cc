#include "readers/mail/outlook-desktop/driver.h"

#include <array>
#include <utility>

#include "readers/common/console.h"
#include "shared/accessibility/output.h"
#include "shared/accessibility/read_snapshot.h"

namespace mail::outlook::desktop {

// What the walks read from the elements they visit: the first read of one of them on an
// element fetches them all in one round trip.
constexpr std::array<std::string_view, 5> kWalkedAttributes = {"AXIdentifier", "AXDescription", "AXChildren", "AXRole",
                                                               "AXValue"};

void extractNativeOutlookContent() {
  const auto opened = readers::openOrPrintError(
      {.application = target::BundleIdentifiers{{std::string(outlookBundleId)}},
       .window = target::WindowChoice::focused,
       .reports = {.notTrusted = {"PermissionDenied", std::string(readers::kEnableAccessibility)},
                   .notRunning = {"OutlookNotRunning", "Microsoft Outlook is not running. Please open Outlook first."},
                   .noWindow = {"NoWindow", "No focused Outlook window. Please open an Outlook window."}}},
      json::Slash::escaped);
  if (!opened) return;

  NativeOutlookParser parser(kWalkRules);
  parser.parse(opened->window);

  const OutlookThread thread{std::move(parser.topic), std::move(parser.messages), threadTimestamp()};
  accessibility::printJSON(thread, json::Slash::escaped);
}

int run(const std::vector<std::string>&) {
  accessibility::ReadSnapshot snapshot(kWalkedAttributes);
  extractNativeOutlookContent();
  return 0;
}

}  // namespace mail::outlook::desktop
