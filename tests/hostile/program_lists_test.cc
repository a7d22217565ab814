// What every program of the build must have beside its code, asked of the build's own list of the
// programs (add_program), so that a new program that lacks one is named here rather than silently
// left out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <set>
#include <string>

#include "tests/hostile/runner.h"

namespace hostile {
namespace {

bool exists(const std::string& relative) {
  struct stat info {};
  return stat((sourceDirectory() + "/" + relative).c_str(), &info) == 0;
}

// The first fields (before a '|') of the lines of a list file, comments left out.
std::set<std::string> firstFields(const std::string& relative) {
  std::set<std::string> names;
  for (const std::string& line : lines(sourceDirectory() + "/" + relative))
    if (!line.empty() && line[0] != '#') names.insert(line.substr(0, line.find('|')));
  return names;
}

TEST(ProgramListsTest, EveryProgramHasItsEntries) {
  ASSERT_GE(programs().size(), 20u);
  const std::set<std::string> ownCpu = firstFields("bench/own-cpu.programs");
  struct Entry {
    const char* what;
    std::function<std::string(const std::string&)> file;  // where it goes
    std::function<bool(const std::string&)> present;
  };
  const Entry entries[] = {
      {"end-to-end cases", [](const std::string& p) { return "tests/e2e/" + p + "/"; },
       [](const std::string& p) { return exists("tests/e2e/" + p); }},
      // tools/demo runs a program once a line (an empty line: without arguments), so a file
      // without a line shows nothing.
      {"demo arguments (a line for each run)", [](const std::string& p) { return "examples/demo/" + p + ".args"; },
       [](const std::string& p) { return !lines(sourceDirectory() + "/examples/demo/" + p + ".args").empty(); }},
      {"line (its benchmark and world, or \"-\")", [](const std::string&) { return "bench/own-cpu.programs"; },
       [&ownCpu](const std::string& p) { return ownCpu.count(p) > 0; }},
  };
  for (const std::string& program : programs())
    for (const Entry& entry : entries)
      EXPECT_TRUE(entry.present(program)) << program << " has no " << entry.what << " in " << entry.file(program);
}

// The names in a folder of the source tree that end in `suffix`, without it.
std::set<std::string> namesIn(const std::string& relative, const std::string& suffix) {
  std::set<std::string> names;
  for (const std::string& name : entries(sourceDirectory() + "/" + relative))
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.insert(name.substr(0, name.size() - suffix.size()));
  return names;
}

// And nothing for a program that is not built (a name mistyped, a program gone).
TEST(ProgramListsTest, NoEntryForAProgramNotBuilt) {
  const std::vector<std::string> built = programs();
  struct List {
    const char* file;
    std::set<std::string> names;
  };
  std::set<std::string> cases = namesIn("tests/e2e", "");
  for (const char* notAProgram : {"CMakeLists.txt", "run_case"}) cases.erase(notAProgram);
  const List lists[] = {
      {"bench/own-cpu.programs", firstFields("bench/own-cpu.programs")},
      {"examples/demo/*.args", namesIn("examples/demo", ".args")},
      {"tests/e2e/", cases},
  };
  for (const List& list : lists)
    for (const std::string& name : list.names)
      EXPECT_THAT(built, ::testing::Contains(name)) << name << " in " << list.file << " is no program of the build";
}

}  // namespace
}  // namespace hostile
