// Hostile input against the real executables: malformed and enormous worlds, odd world paths,
// odd command lines and odd standard output. Each row runs one program once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/hostile/runner.h"

namespace hostile {
namespace {

// The Slack desktop application with its focused window; `children` is the window's
// "AXChildren" value. The reader finds the window, names the chat from its title and walks the
// children, so what it prints is fixed whatever they hold.
std::string slackWindow(const std::string& children) {
  return R"({"applications": [{"pid": 311, "bundleIdentifier": "com.tinyspeck.slackmacgap", "localizedName": "Slack",
    "element": {"AXRole": "AXApplication", "AXFocusedWindow": {"$ref": "win"}, "AXWindows": [
      {"$id": "win", "AXRole": "AXWindow", "AXTitle": "general - Acme - Slack", "AXChildren": )" +
         children + "}]}}]}";
}

std::string repeat(const std::string& s, int times) {
  std::string out;
  out.reserve(s.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

// `depth` groups, each the only child of the one before.
std::string deepChildren(int depth) {
  return "[" + repeat(R"({"AXRole": "AXGroup", "AXChildren": [)", depth) + repeat("]}", depth) + "]";
}

constexpr const char* kSlackChat = R"("chatName" : "general - Acme")";

enum class WorldAt { text, none, folder, unreadable, missing };

struct Row {
  const char* name;
  const char* program;
  std::string world;  // WorldAt::text: the file's contents
  WorldAt at = WorldAt::text;
  std::vector<std::string> args = {};
  Output output = Output::captured;
  std::optional<int> status = 0;  // none: not checked
  int signal = 0;
  std::string err = "";  // a part of standard error; "{world}" stands for the world's path
  std::string out = "";  // a part of standard output
  double within = 0;     // seconds the run must take at most (0: only the deadline)
  bool journal = false;  // SIMDESK_TRACE names a file that must hold journal lines only
};

std::vector<Row> rows() {
  const std::string slack = slackWindow("[]");
  return {
      // Numbers past a double: a malformed world, not an abort.
      {"number-overflow-top-level",
       "slack-desktop-reader",
       R"({"x": 1e400})",
       WorldAt::text,
       {},
       Output::captured,
       70,
       0,
       "simulated desktop: {world}: line 1, column 11: number overflow parsing '1e400'\n"},
      {"number-overflow-in-element",
       "slack-desktop-reader",
       slackWindow(R"([{"AXValue": 1e400}])"),
       WorldAt::text,
       {},
       Output::captured,
       70,
       0,
       "number overflow parsing '1e400'"},
      // Depth: loads in time and memory that follow the size.
      {"children-10000-deep",
       "slack-desktop-reader",
       slackWindow(deepChildren(10'000)),
       WorldAt::text,
       {},
       Output::captured,
       0,
       0,
       "",
       kSlackChat,
       5},
      {"children-100000-deep",
       "slack-desktop-reader",
       slackWindow(deepChildren(100'000)),
       WorldAt::text,
       {},
       Output::captured,
       0,
       0,
       "",
       kSlackChat,
       10},
      {"arrays-100000-deep",
       "slack-desktop-reader",
       slackWindow(std::string(100'000, '[') + std::string(100'000, ']')),
       WorldAt::text,
       {},
       Output::captured,
       0,
       0,
       "",
       kSlackChat,
       10},
      {"nesting-past-the-limit",
       "slack-desktop-reader",
       R"({"x": )" + std::string(250'000, '[') + std::string(250'000, ']') + "}",
       WorldAt::text,
       {},
       Output::captured,
       70,
       0,
       "nested deeper than 250000 levels"},
      // Instants the clock cannot hold.
      {"now-after-2262",
       "slack-desktop-reader",
       R"({"now": "2300-01-01T00:00:00Z"})",
       WorldAt::text,
       {},
       Output::captured,
       70,
       0,
       "simulated desktop: {world}: at /now: must be an ISO 8601 UTC time text"},
      {"now-year-zero",
       "slack-desktop-reader",
       R"({"now": "0000-01-01T00:00:00Z"})",
       WorldAt::text,
       {},
       Output::captured,
       70,
       0,
       "at /now: must be an ISO 8601 UTC time text"},
      {"now-year-9999",
       "slack-desktop-reader",
       R"({"now": "9999-12-31T23:59:60.999999999Z"})",
       WorldAt::text,
       {},
       Output::captured,
       70,
       0,
       "at /now: must be an ISO 8601 UTC time text"},
      {"pid-past-32-bits",
       "whatsapp-desktop-reader",
       R"({"applications": [{"pid": 4294967708}]})",
       WorldAt::text,
       {},
       Output::captured,
       70,
       0,
       "simulated desktop: {world}: at /applications/0/pid: must be an integer process id\n"},
      // World paths that give no file.
      {"world-is-a-folder",
       "slack-desktop-reader",
       "",
       WorldAt::folder,
       {},
       Output::captured,
       70,
       0,
       "simulated desktop: {world}: cannot read the world file: is a directory\n"},
      {"world-unreadable",
       "slack-desktop-reader",
       "{}",
       WorldAt::unreadable,
       {},
       Output::captured,
       70,
       0,
       "simulated desktop: {world}: cannot read the world file: Permission denied\n"},
      {"world-missing",
       "slack-desktop-reader",
       "",
       WorldAt::missing,
       {},
       Output::captured,
       70,
       0,
       "simulated desktop: {world}: cannot read the world file: No such file or directory\n"},
      // Other malformed worlds: the file, the place, status 70.
      {"syntax-error",
       "teams-desktop-reader",
       "{\"applications\": [\n  {\"pid\": }]}",
       WorldAt::text,
       {},
       Output::captured,
       70,
       0,
       "simulated desktop: {world}: line 2, column 11: syntax error"},
      {"dangling-ref",
       "discord-desktop-reader",
       slackWindow(R"([{"$ref": "nowhere"}])"),
       WorldAt::text,
       {},
       Output::captured,
       70,
       0,
       "at /applications/0/element/AXWindows/0/AXChildren/0/$ref: no element has $id \"nowhere\""},
      {"duplicate-id",
       "slack-browser-reader",
       slackWindow(R"([{"$id": "win"}])"),
       WorldAt::text,
       {"chrome"},
       Output::captured,
       70,
       0,
       "at /applications/0/element/AXWindows/0/AXChildren/0/$id: duplicate $id \"win\""},
      {"wrong-type",
       "whatsapp-desktop-reader",
       R"({"accessibility": {"trusted": "yes"}})",
       WorldAt::text,
       {},
       Output::captured,
       70,
       0,
       "simulated desktop: {world}: at /accessibility/trusted: must be true or false\n"},
      {"empty-file",
       "slack-desktop-reader",
       "",
       WorldAt::text,
       {},
       Output::captured,
       70,
       0,
       "simulated desktop: {world}: line 1, column 1: syntax error"},
      // A cycle through a reference ends at the readers' depth limits.
      {"ref-cycle",
       "slack-desktop-reader",
       slackWindow(R"([{"$ref": "win"}])"),
       WorldAt::text,
       {},
       Output::captured,
       0,
       0,
       "",
       kSlackChat,
       5},
      // Command lines.
      {"argument-131-kb",
       "slack-browser-reader",
       "",
       WorldAt::none,
       {std::string(131'000, 'x')},
       Output::captured,
       0,
       0,
       "",
       "UnknownBrowser"},
      {"arguments-10001", "whatsapp-desktop-reader", slack, WorldAt::text, std::vector<std::string>(10'001, "--json"),
       Output::captured, 0, 0, "", "WhatsApp is not running"},
      {"unknown-option",
       "slack-desktop-reader",
       slack,
       WorldAt::text,
       {"--bogus"},
       Output::captured,
       0,
       0,
       "",
       kSlackChat},
      {"unknown-option-teams",
       "teams-desktop-reader",
       "",
       WorldAt::none,
       {"--bogus", "-x"},
       Output::captured,
       0,
       0,
       "",
       "Microsoft Teams is not running"},
      // Output nobody reads: the program ends by SIGPIPE, as a pipeline expects.
      {"pipe-closed-early",
       "slack-desktop-reader",
       slack,
       WorldAt::text,
       {},
       Output::brokenPipe,
       std::nullopt,
       SIGPIPE},
      // The journal never takes a standard descriptor, so output cannot land in it.
      {"journal-with-stdout-closed",
       "slack-desktop-reader",
       slack,
       WorldAt::text,
       {},
       Output::closed,
       std::nullopt,
       0,
       "",
       "",
       0,
       true},
  };
}

std::string replaceWorld(std::string text, const std::string& path) {
  if (auto p = text.find("{world}"); p != std::string::npos) text.replace(p, 7, path);
  return text;
}

// One row; a fatal failure ends the row, not the table.
void check(const Row& row) {
  if (row.at == WorldAt::unreadable && geteuid() == 0) return;  // root reads it anyway

  Invocation inv;
  inv.program = row.program;
  inv.args = row.args;
  inv.output = row.output;
  std::optional<TempPath> file, folder, trace;
  switch (row.at) {
    case WorldAt::text:
      inv.world = row.world;
      break;
    case WorldAt::none:
      break;
    case WorldAt::folder:
      folder.emplace();
      inv.worldPath = folder->path();
      break;
    case WorldAt::unreadable:
      file.emplace(row.world);
      chmod(file->path().c_str(), 0);
      inv.worldPath = file->path();
      break;
    case WorldAt::missing:
      inv.worldPath = "/nonexistent/world.json";
      break;
  }
  if (row.journal) {
    trace.emplace("");
    inv.environment.push_back({"SIMDESK_TRACE", trace->path()});
  }

  Outcome o = run(inv);
  ASSERT_FALSE(o.timedOut) << "still running after " << inv.deadline.count() << " ms";
  if (row.status) {
    ASSERT_TRUE(o.status) << "ended by signal " << o.signal << "\nstderr: " << o.err;
    EXPECT_EQ(*o.status, *row.status) << "stderr: " << o.err;
  }
  EXPECT_EQ(o.signal, row.signal);
  if (!row.err.empty()) {
    EXPECT_THAT(o.err, ::testing::HasSubstr(replaceWorld(row.err, o.worldPath)));
  }
  if (!row.out.empty()) {
    EXPECT_THAT(o.out, ::testing::HasSubstr(row.out));
  }
  if (row.within > 0) {
    EXPECT_LT(o.seconds, row.within);
  }
  if (row.journal) {
    std::ifstream in(trace->path());
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
      ++lines;
      EXPECT_THAT(line, ::testing::StartsWith(R"({"op":")")) << "line " << lines;
    }
    EXPECT_GT(lines, 0);
  }
}

TEST(HostileTest, Rows) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    check(row);
  }
}

}  // namespace
}  // namespace hostile
