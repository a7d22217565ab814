#include "probes/window-title-probe/driver.h"

#include "shared/accessibility/accessors.h"
#include "shared/accessibility/read_snapshot.h"
#include "shared/json/writer.h"
#include "shared/program/output.h"
#include "shared/target/target.h"
#include "shared/text/text.h"

namespace probes::window_title_probe {

std::string_view errorLine(WindowTitleError error) {
  switch (error) {
    case WindowTitleError::appNotFound:
      return R"({"error": "App not found"})";
    case WindowTitleError::missingAppName:
      return R"({"error": "Missing app name"})";
    case WindowTitleError::failedToGetWindow:
      return R"({"error": "Failed to get focused window"})";
    case WindowTitleError::failedToGetTitle:
      return R"({"error": "Failed to get window title"})";
    case WindowTitleError::jsonEncodingFailed:
      return R"({"error": "Failed to encode JSON"})";
  }
  return {};
}

std::optional<int> getPID(const std::vector<platform::workspace::RunningApplication>& applications,
                          std::string_view appName) {
  const std::string wanted = text::lowercased(appName);
  for (const auto& app : applications)
    if (app.localizedName && text::canonicallyEqual(text::lowercased(*app.localizedName), wanted)) return app.pid;
  return std::nullopt;
}

std::variant<std::string, WindowTitleError> getWindowTitle(int pid) {
  // The application is already chosen: the plan only creates its element and takes the window.
  const target::Plan plan{
      .application = target::FindApplication([pid] {
        return std::optional<platform::workspace::RunningApplication>({pid, std::nullopt, std::nullopt});
      }),
      .checkTrust = false,
      .enhancedInterface = false,
      .window = target::WindowChoice::focused,
  };
  const target::Opened opened = target::openTarget(plan);
  if (!opened.target) return WindowTitleError::failedToGetWindow;
  auto title = accessibility::getTitle(opened.target->window);
  if (!title) return WindowTitleError::failedToGetTitle;
  return std::move(*title);
}

std::variant<std::string, WindowTitleError> resultLine(std::string_view appName, std::string_view title) {
  const json::Value result = json::Value::object({{"appName", appName}, {"windowTitle", title}});
  // Only texts go in, so the writer cannot refuse them; what it gives must still be UTF-8.
  auto line = json::writeCompact(result);
  if (!line || !text::isWellFormedUtf8(*line)) return WindowTitleError::jsonEncodingFailed;
  return std::move(*line);
}

int run(const std::vector<std::string>& args) {
  accessibility::ReadSnapshot snapshot;
  auto print = [](std::string_view line) { program::writeStdout(std::string(line) + "\n"); };
  auto fail = [&](WindowTitleError error) {
    print(errorLine(error));
    return 0;
  };
  if (args.size() < 2) return fail(WindowTitleError::missingAppName);
  const std::string& appName = args[1];
  const auto pid = getPID(platform::workspace::runningApplications(), appName);
  if (!pid) return fail(WindowTitleError::appNotFound);
  auto title = getWindowTitle(*pid);
  if (auto* error = std::get_if<WindowTitleError>(&title)) return fail(*error);
  auto line = resultLine(appName, std::get<std::string>(title));
  if (auto* error = std::get_if<WindowTitleError>(&line)) return fail(*error);
  print(std::get<std::string>(line));
  return 0;
}

}  // namespace probes::window_title_probe
