#include "readers/chat-common/desktop_options.h"

#include "shared/text/text.h"

namespace chat {

DesktopOptions parseDesktopOptions(const std::vector<std::string>& args) {
  DesktopOptions options;
  if (args.size() < 2) return options;
  const std::string option = text::lowercased(args[1]);
  options.help = option == "--help" || option == "-h";
  options.debug = option == "--debug" || option == "-d";
  return options;
}

int runDesktopReader(const std::vector<std::string>& args, void (*printUsage)(), void (*extract)(bool debug)) {
  const DesktopOptions options = parseDesktopOptions(args);
  if (options.help)
    printUsage();
  else
    extract(options.debug);
  return 0;
}

}  // namespace chat
