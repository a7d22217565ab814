#include "shared/files/output_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace files {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A fresh folder for one test, removed with everything in it afterwards.
class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "output-file-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~Folder() { fs::remove_all(path_); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(path_)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  fs::path path_;
};

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(OutputFileTest, WritesTheBytesExactlyAndLeavesOnlyTheTarget) {
  Folder folder;
  const std::string bytes = "{\"content\":\"caf\xC3\xA9\"}";  // no final line feed
  ASSERT_EQ(writeFileAtomically(folder / "out.json", bytes), 0);
  EXPECT_EQ(contents(folder / "out.json"), bytes);
  EXPECT_THAT(folder.names(), ElementsAre("out.json"));
}

TEST(OutputFileTest, ReplacesAnExistingFileWhole) {
  Folder folder;
  std::ofstream(folder / "out.json") << "an older and much longer document that must not shine through";
  ASSERT_EQ(writeFileAtomically(folder / "out.json", "new"), 0);
  EXPECT_EQ(contents(folder / "out.json"), "new");
  EXPECT_THAT(folder.names(), ElementsAre("out.json"));
}

TEST(OutputFileTest, NewFileGetsTheModeOfTheUmaskOrItsOwnersOnly) {
  struct Case {
    const char* name;
    Replacement how;
    mode_t umask, mode;
  };
  const Case cases[] = {
      {"under the umask", {}, 027, 0640},
      {"owner only", {.ownerOnly = true, .synced = false}, 0, 0600},
  };
  for (const Case& c : cases) {
    Folder folder;
    const mode_t saved = ::umask(c.umask);
    const int error = writeFileAtomically(folder / "out.json", "x", c.how);
    ::umask(saved);
    ASSERT_EQ(error, 0) << c.name;
    struct stat st {};
    ASSERT_EQ(::stat((folder / "out.json").c_str(), &st), 0) << c.name;
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
    EXPECT_THAT(folder.names(), ElementsAre("out.json")) << c.name;
  }
}

TEST(OutputFileTest, FailuresLeaveNothingBehind) {
  Folder folder;
  fs::create_directory(folder / "taken");
  std::ofstream(folder / "taken/inside") << "kept";
  struct Case {
    const char* name;
    std::string path;
    int error;
  };
  const Case cases[] = {
      {"empty path", "", ENOENT},
      {"folder that does not exist", folder / "missing/out.json", ENOENT},
      {"path ending in a slash", folder / "taken/", EISDIR},
      {"target is a folder", folder / "taken", EISDIR},
      {"below a file", folder / "taken/inside/out.json", ENOTDIR},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writeFileAtomically(c.path, "document"), c.error) << c.name;
    EXPECT_THAT(folder.names(), ElementsAre("taken")) << c.name;
  }
  EXPECT_EQ(contents(folder / "taken/inside"), "kept");
  EXPECT_EQ(describeError(ENOENT), "No such file or directory");
}

TEST(OutputFileTest, LongTargetNameStillGetsATemporaryFile) {
  Folder folder;
  const std::string name(250, 'n');
  ASSERT_EQ(writeFileAtomically(folder / name, "x"), 0);
  EXPECT_THAT(folder.names(), ElementsAre(name));
}

}  // namespace
}  // namespace files
