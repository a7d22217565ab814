#include "readers/chat-common/console.h"

#include <cstdio>

#include "shared/text/text.h"

namespace chat {

void printText(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void printError(std::string code, std::string message, accessibility::JsonForm form) {
  accessibility::printJSON(accessibility::ErrorOutput{std::move(code), std::move(message)}, form);
}

void printDebugBlock(std::string_view label, const std::vector<std::string>& facts) {
  std::string block = "=== DEBUG: ";
  block += label;
  block += " Extraction ===\n";
  for (const std::string& fact : facts) block += fact + "\n";
  block += "=== END DEBUG ===\n\n";
  printText(block);
}

DesktopOptions parseDesktopOptions(const std::vector<std::string>& args) {
  DesktopOptions options;
  if (args.size() < 2) return options;
  const std::string option = text::lowercased(args[1]);
  options.help = option == "--help" || option == "-h";
  options.debug = option == "--debug" || option == "-d";
  return options;
}

}  // namespace chat
