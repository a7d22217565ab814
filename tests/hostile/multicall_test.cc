// The programs' one executable, started the ways a host starts a program: as build/bin/<name>,
// through another path to it, through a link of the host's own and under a bare name; and under
// names that are no program's.
#include <dirent.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <sstream>
#include <utility>

#include "tests/hostile/runner.h"

namespace hostile {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr const char* kExecutable = "desktop-context";

// A symbolic link, removed at the end of the test.
class Link {
 public:
  Link(const std::string& target, std::string path) : path_(std::move(path)) {
    if (symlink(target.c_str(), path_.c_str()) != 0) ADD_FAILURE() << "symlink " << path_;
  }
  ~Link() { unlink(path_.c_str()); }
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string bin(const std::string& name) { return binDirectory() + "/" + name; }

struct Start {
  const char* name;
  std::string program;  // what is executed
  std::optional<std::string> argv0;
};

Invocation invocation(const Start& start) {
  Invocation invocation;
  invocation.program = start.program;
  invocation.argv0 = start.argv0;
  return invocation;
}

// Two programs whose output on the empty desktop tells them apart: the start of standard output
// and the status.
struct Ran {
  const char* out;
  int status;
};
const Ran kProbe{"Unknown\n", 1};
const Ran kVectorize{"Usage: text-vectorize \"<text to embed>\"\n", 1};

TEST(MulticallTest, RunsTheProgramItIsStartedAs) {
  TempPath folder;
  const Link ownLink(bin("default-browser-probe"), folder.path() + "/default-browser-probe");
  const Link linkToExecutable(bin(kExecutable), folder.path() + "/text-vectorize");
  const std::pair<Start, Ran> starts[] = {
      {{"name in bin", bin("default-browser-probe"), std::nullopt}, kProbe},
      {{"another name in bin", bin("text-vectorize"), std::nullopt}, kVectorize},
      {{"path through other folders", binDirectory() + "/../bin/./default-browser-probe", std::nullopt}, kProbe},
      {{"host's link to a link in bin", ownLink.path(), std::nullopt}, kProbe},
      {{"host's link to the executable", linkToExecutable.path(), std::nullopt}, kVectorize},
      {{"bare name", bin("default-browser-probe"), "default-browser-probe"}, kProbe},
      // The name it is started under decides, not the file's.
      {{"bare name of another program", bin("default-browser-probe"), "text-vectorize"}, kVectorize},
      {{"another path as argv[0]", bin(kExecutable), "/opt/tools/text-vectorize"}, kVectorize},
  };
  for (const auto& [start, ran] : starts) {
    SCOPED_TRACE(start.name);
    const Outcome outcome = run(invocation(start));
    EXPECT_THAT(outcome.out, StartsWith(ran.out));
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, ran.status);
  }
}

// The programs of this build: the links in bin to the executable, sorted.
std::vector<std::string> linkedNames() {
  std::vector<std::string> names;
  DIR* dir = opendir(binDirectory().c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    char target[PATH_MAX];
    const ssize_t n = readlink(bin(entry->d_name).c_str(), target, sizeof target);
    if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == kExecutable) names.push_back(entry->d_name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// The names a usage line lists (after its colon), sorted.
std::vector<std::string> listedNames(const std::string& usage) {
  std::vector<std::string> names;
  std::istringstream words(usage.substr(usage.find("): ") + 3));
  for (std::string word; words >> word;) names.push_back(word);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(MulticallTest, UnknownNameGetsUsageListingEveryProgram) {
  const std::vector<std::string> names = linkedNames();
  ASSERT_GE(names.size(), 20u);
  TempPath folder;
  const Link unknown(bin(kExecutable), folder.path() + "/not-a-program");
  const Start starts[] = {
      {"the executable's own name", bin(kExecutable), std::nullopt},
      {"a link under another name", unknown.path(), std::nullopt},
      {"letter case", bin(kExecutable), "Default-Browser-Probe"},
      {"a name with a suffix", bin(kExecutable), "default-browser-probe.exe"},
      {"a folder's path", bin(kExecutable), "/opt/default-browser-probe/"},
      {"empty argv[0]", bin(kExecutable), ""},
  };
  for (const Start& start : starts) {
    SCOPED_TRACE(start.name);
    const Outcome outcome = run(invocation(start));
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.status, 64);
    EXPECT_THAT(outcome.err, StartsWith("usage: <program> [arguments...], started under a program's name"));
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line";
    EXPECT_EQ(listedNames(outcome.err), names);
  }
}

}  // namespace
}  // namespace hostile
