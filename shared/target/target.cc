#include "shared/target/target.h"

#include "platform/accessibility.h"

namespace target {

namespace {

// Fills in "{key}", "{keys}" and "{browser}"; other text, the values included, stays as it is.
std::string expand(std::string_view message, std::string_view key, const std::optional<browsers::Browser>& browser) {
  std::string out;
  while (!message.empty()) {
    const auto open = message.find('{');
    out.append(message.substr(0, open));
    if (open == std::string_view::npos) break;
    message.remove_prefix(open);
    if (message.starts_with("{keys}")) {
      out += browsers::sortedBrowserKeys();
      message.remove_prefix(6);
    } else if (message.starts_with("{key}")) {
      out += key;
      message.remove_prefix(5);
    } else if (message.starts_with("{browser}")) {
      if (browser) out += browser->displayName;
      message.remove_prefix(9);
    } else {
      out += '{';
      message.remove_prefix(1);
    }
  }
  return out;
}

std::optional<AXUIElementRef> elementOf(const std::optional<platform::Value>& value) {
  if (value && value->element()) return *value->element();
  return std::nullopt;
}

}  // namespace

std::optional<RunningApplication> findApplicationByBundleId(std::string_view identifier) {
  for (auto& app : platform::workspace::runningApplications())
    if (app.bundleIdentifier == identifier) return app;
  return std::nullopt;
}

AXUIElementRef enhancedApplicationElement(int pid) {
  AXUIElementRef element = platform::ax::createApplication(pid);
  (void)accessibility::setAttr(element, "AXEnhancedUserInterface", platform::Value(true));
  return element;
}

std::optional<AXUIElementRef> chooseWindow(AXUIElementRef application, WindowChoice choice) {
  if (auto focused = accessibility::getFocusedWindow(application)) return focused;
  if (choice == WindowChoice::focused) return std::nullopt;
  if (choice == WindowChoice::focusedElseMainElseFirst)
    if (auto main = elementOf(accessibility::copyAttr(application, "AXMainWindow"))) return main;
  auto windows = accessibility::getWindows(application);
  if (!windows || windows->empty()) return std::nullopt;
  return windows->front();
}

Opened openTarget(const Plan& plan) {
  const auto* browserKey = std::get_if<BrowserKey>(&plan.application);
  const std::string_view key = browserKey ? std::string_view(browserKey->key) : std::string_view();
  std::optional<browsers::Browser> browser;
  auto fail = [&](Failure failure, const Report& report) {
    return Opened{std::nullopt, failure, Report{report.error, expand(report.message, key, browser)}};
  };

  // Trust first: an untrusted process reports that even for an unknown browser key.
  if (plan.checkTrust && !platform::ax::isProcessTrusted(/*prompt=*/true))
    return fail(Failure::notTrusted, plan.reports.notTrusted);

  std::optional<RunningApplication> application;
  if (const auto* ids = std::get_if<BundleIdentifiers>(&plan.application)) {
    for (const std::string& id : ids->identifiers)
      if ((application = findApplicationByBundleId(id))) break;
  } else if (browserKey) {
    browser = browsers::lookupBrowser(browserKey->key);
    if (!browser) return fail(Failure::unknownBrowser, plan.reports.unknownBrowser);
    application = findApplicationByBundleId(browser->bundleIdentifier);
  } else if (const auto* find = std::get_if<FindApplication>(&plan.application)) {
    application = (*find)();
  }
  if (!application) return fail(Failure::notRunning, plan.reports.notRunning);

  const AXUIElementRef element = plan.enhancedInterface ? enhancedApplicationElement(application->pid)
                                                        : platform::ax::createApplication(application->pid);
  const auto window = chooseWindow(element, plan.window);
  if (!window) return fail(Failure::noWindow, plan.reports.noWindow);
  return Opened{Target{std::move(*application), element, *window, std::move(browser)}, {}, {}};
}

}  // namespace target
