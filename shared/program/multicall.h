// The one executable of the statically linked programs. Each program's main is linked in under a
// name of its own, and the executable runs the one it is started as: the file name of argv[0],
// which is build/bin/<program-name> (a link to the executable), a link of the host's own, or a
// bare name. One copy of the C++ runtime, ICU and its data serves every program.
#pragma once

#include <span>
#include <string_view>

namespace program {

struct NamedProgram {
  std::string_view name;
  int (*main)(int argc, char** argv);
};

// What a start under a name that is no program's ends with (EX_USAGE).
constexpr int kUnknownProgram = 64;

// Runs the program whose name is the file name of argv[0] (what follows its last '/') with the
// arguments as they are. Under any other name, or none: one usage line on standard error that
// lists the names, and kUnknownProgram.
int runNamed(int argc, char** argv, std::span<const NamedProgram> programs);

}  // namespace program
