#include "shared/program/multicall.h"

#include <cstdio>
#include <string>

namespace program {

int runNamed(int argc, char** argv, std::span<const NamedProgram> programs) {
  std::string_view name = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  if (const auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  for (const NamedProgram& program : programs)
    if (program.name == name) return program.main(argc, argv);

  std::string usage = "usage: <program> [arguments...], started under a program's name (a link so named, or argv[0]):";
  for (const NamedProgram& program : programs) {
    usage += ' ';
    usage += program.name;
  }
  usage += '\n';
  std::fputs(usage.c_str(), stderr);
  return kUnknownProgram;
}

}  // namespace program
