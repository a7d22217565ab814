// The world file looked at again while a program runs.
#include "platform/desktop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/accessibility.h"
#include "platform/clock.h"
#include "platform/testing.h"
#include "platform/workspace.h"

namespace platform {
namespace {

using ::testing::HasSubstr;

// A world file in a folder of its own, named by SIMDESK_WORLD and loaded from there for the life
// of the object.
class WorldFile {
 public:
  WorldFile() {
    char folder[] = "/tmp/simdesk-reload-XXXXXX";
    folder_ = mkdtemp(folder);
    path_ = folder_ + "/world.json";
  }
  ~WorldFile() {
    installWorld(std::move(previous_));
    unsetenv("SIMDESK_WORLD");
    std::remove(path_.c_str());
    std::remove((path_ + ".new").c_str());
    rmdir(folder_.c_str());
  }
  void load(const std::string& json) {
    writeInPlace(json);
    setenv("SIMDESK_WORLD", path_.c_str(), 1);
    previous_ = installWorld(nullptr);
    currentWorld();
  }
  // As a test replaces a world: another file renamed over it.
  void replace(const std::string& json) {
    std::ofstream(path_ + ".new") << json;
    std::rename((path_ + ".new").c_str(), path_.c_str());
  }
  void writeInPlace(const std::string& json) { std::ofstream(path_) << json; }
  void remove() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string folder_, path_;
  std::unique_ptr<World> previous_;
};

std::string appNamed(const std::string& name, int pid, const std::string& title = "t") {
  return R"({"applications": [{"pid": )" + std::to_string(pid) + R"(, "localizedName": ")" + name +
         R"(", "element": {"AXTitle": ")" + title + R"("}}]})";
}

std::string firstName() { return *workspace::runningApplications().at(0).localizedName; }

TEST(WorldReloadTest, ChangedFileIsSeen) {
  WorldFile file;
  file.load(appNamed("First", 1));
  EXPECT_EQ(firstName(), "First");
  file.replace(appNamed("Second", 2));
  EXPECT_EQ(firstName(), "Second");
  // A file written again in place is seen too.
  file.writeInPlace(appNamed("Third, a longer name", 3));
  EXPECT_EQ(firstName(), "Third, a longer name");
}

// What a read snapshot relies on: one world from its first look to its end, and elements that
// stay valid for as long.
TEST(WorldReloadTest, HoldSeesOneWorldAndKeepsItsElements) {
  WorldFile file;
  file.load(appNamed("First", 1, "first title"));
  std::optional<Value> value;
  {
    WorldHold hold;
    EXPECT_EQ(firstName(), "First");
    ElementRef first = ax::createApplication(1);
    file.replace(appNamed("Second", 2));
    EXPECT_EQ(firstName(), "First");
    ASSERT_EQ(ax::copyAttributeValue(first, "AXTitle", value), ax::Error::success);
    EXPECT_EQ(*value->string(), "first title");
  }
  EXPECT_EQ(firstName(), "Second");

  // An element taken before a hold whose first look replaces the world is kept as long as the
  // hold; trust is the process's, so the new world's answer holds for it.
  ElementRef second = ax::createApplication(2);
  {
    WorldHold hold;
    file.replace(R"({"accessibility": {"trusted": false}})");
    EXPECT_FALSE(ax::isProcessTrusted(false));
    EXPECT_EQ(ax::copyAttributeValue(second, "AXTitle", value), ax::Error::apiDisabled);
    file.replace(appNamed("Third", 3));
    {
      WorldHold nested;
      EXPECT_FALSE(ax::isProcessTrusted(false));
    }
    EXPECT_FALSE(ax::isProcessTrusted(false));
  }
  EXPECT_EQ(firstName(), "Third");
}

TEST(WorldReloadTest, BadReplacementIsReportedOnceAndTheLastGoodWorldStays) {
  WorldFile file;
  file.load(appNamed("Good", 1));
  const std::string err = testing::stderrOf([&] {
    file.replace("{\"applications\": [}");
    EXPECT_EQ(firstName(), "Good");
    EXPECT_EQ(firstName(), "Good");
    // A missing file likewise, once, until a file is there again.
    file.remove();
    EXPECT_EQ(firstName(), "Good");
    EXPECT_EQ(firstName(), "Good");
  });
  EXPECT_EQ(err, "simulated desktop: " + file.path() +
                     ": line 1, column 19: syntax error while parsing value - unexpected '}'; expected '[', '{', or "
                     "a literal (the world loaded before stays)\n"
                     "simulated desktop: " +
                     file.path() +
                     ": cannot read the world file: No such file or directory (the world loaded before stays)\n");
  file.replace(appNamed("Better", 2));
  EXPECT_EQ(firstName(), "Better");
}

TEST(WorldReloadTest, AttributeReadsDoNotLookAtTheFile) {
  WorldFile file;
  file.load(appNamed("Before", 1));
  ElementRef app = ax::createApplication(1);
  file.replace(R"({"accessibility": {"trusted": false}})");
  std::optional<Value> value;
  EXPECT_EQ(ax::copyAttributeValue(app, "AXTitle", value), ax::Error::success);
  EXPECT_TRUE(currentWorld().trusted);
}

TEST(WorldReloadTest, InstalledWorldIsNotReplacedFromTheFile) {
  WorldFile file;
  file.load(appNamed("File", 1));
  testing::ScopedWorld installed(appNamed("Installed", 5));
  file.replace(appNamed("Changed", 2));
  EXPECT_EQ(firstName(), "Installed");
}

std::string writeTemp(const std::string& contents) {
  char path[] = "/tmp/simdesk-world-XXXXXX";
  int fd = mkstemp(path);
  std::FILE* f = fdopen(fd, "w");
  std::fputs(contents.c_str(), f);
  std::fclose(f);
  return path;
}

TEST(DesktopDeathTest, MalformedWorldFileEndsTheProcessWith70) {
  std::string path = writeTemp("{\"applications\": [}");
  EXPECT_EXIT(
      {
        setenv("SIMDESK_WORLD", path.c_str(), 1);
        installWorld(nullptr);
        currentWorld();
      },
      ::testing::ExitedWithCode(70), "simulated desktop: " + path + ": line 1, column 19: syntax error");
  std::remove(path.c_str());
}

TEST(DesktopTest, WithoutAWorldTheDesktopIsEmptyAndTrusted) {
  unsetenv("SIMDESK_WORLD");
  auto previous = installWorld(nullptr);
  EXPECT_TRUE(currentWorld().trusted);
  EXPECT_TRUE(workspace::runningApplications().empty());
  // The process zone, which CTest sets with TZ.
  EXPECT_EQ(clock::timeZone(), "UTC");
  auto before = std::chrono::system_clock::now();
  EXPECT_GE(clock::now(), before);
  installWorld(std::move(previous));
}

}  // namespace
}  // namespace platform
