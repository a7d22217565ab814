#include "readers/common/console.h"

#include "shared/accessibility/output.h"
#include "shared/program/output.h"

namespace readers {

void printText(std::string_view text) { program::writeStdout(text); }

void printError(std::string code, std::string message, json::Slash slash) {
  accessibility::printJSON(accessibility::ErrorOutput{std::move(code), std::move(message)}, slash);
}

void printDebugBlock(std::string_view label, const std::vector<std::string>& facts) {
  std::string block = "=== DEBUG: ";
  block += label;
  block += " Extraction ===\n";
  for (const std::string& fact : facts) block += fact + "\n";
  block += "=== END DEBUG ===\n\n";
  printText(block);
}

std::optional<target::Target> openOrPrintError(const target::Plan& plan, json::Slash slash) {
  target::Opened opened = target::openTarget(plan);
  if (!opened.target) printError(std::move(opened.report.error), std::move(opened.report.message), slash);
  return std::move(opened.target);
}

}  // namespace readers
