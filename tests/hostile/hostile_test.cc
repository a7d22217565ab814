// Hostile input against the real executables: malformed and enormous worlds, odd world paths,
// odd command lines and odd standard output. Each row runs one program once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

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

// 14 arguments of `piece` repeated to 120,000 bytes each: 1.7 MB, within what the system lets a
// command line hold.
std::vector<std::string> manyArguments(const std::string& piece) {
  return std::vector<std::string>(14, repeat(piece, static_cast<int>(120'000 / piece.size())));
}

constexpr const char* kSlackChat = R"("chatName" : "general - Acme")";

// A group that lists itself twice among its own children, inside the focused window of the
// application with this bundle identifier and name: 4 KB of world that a walk bounded only by
// its depth limit would read 2^100 times.
std::string selfListingWindow(const std::string& bundleIdentifier, const std::string& name) {
  return R"({"applications": [{"pid": 640, "bundleIdentifier": ")" + bundleIdentifier + R"(", "localizedName": ")" +
         name + R"(", "element": {"AXRole": "AXApplication", "AXFocusedWindow": {"$ref": "win"}, "AXWindows": [
      {"$id": "win", "AXRole": "AXWindow", "AXTitle": "Loop", "AXChildren": [
        {"$id": "loop", "AXRole": "AXGroup", "AXRoleDescription": "group", "AXDescription": "x", "AXTitle": "y",
         "AXValue": "z", "AXChildren": [{"$ref": "loop"}, {"$ref": "loop"}, {"$ref": "win"}]}]}]}}]})";
}

// Every program that walks a window, with what finds its application.
struct Walker {
  const char* program;
  const char* bundleIdentifier;
  const char* name;
  std::vector<std::string> args;
};
const Walker kWalkers[] = {
    {"whatsapp-desktop-reader", "net.whatsapp.WhatsApp", "WhatsApp", {}},
    {"whatsapp-desktop-reader", "net.whatsapp.WhatsApp", "WhatsApp", {"--chats"}},
    {"teams-desktop-reader", "com.microsoft.teams2", "Microsoft Teams", {}},
    {"slack-desktop-reader", "com.tinyspeck.slackmacgap", "Slack", {}},
    {"discord-desktop-reader", "com.hnc.Discord", "Discord", {}},
    {"outlook-desktop-reader", "com.microsoft.Outlook", "Microsoft Outlook", {}},
    {"applemail-desktop-reader", "com.apple.mail", "Mail", {}},
    {"slack-browser-reader", "com.google.Chrome", "Google Chrome", {"chrome"}},
    {"teams-browser-reader", "com.google.Chrome", "Google Chrome", {"chrome"}},
    {"discord-browser-reader", "com.google.Chrome", "Google Chrome", {"chrome"}},
    {"whatsapp-browser-reader", "com.google.Chrome", "Google Chrome", {"chrome"}},
    {"linkedin-browser-reader", "com.google.Chrome", "Google Chrome", {"chrome"}},
    {"gmail-browser-reader", "com.google.Chrome", "Google Chrome", {"chrome"}},
    {"outlook-browser-reader", "com.google.Chrome", "Google Chrome", {"chrome"}},
    {"applemail-browser-reader", "com.google.Chrome", "Google Chrome", {"chrome"}},
    {"page-tree-dump", "com.google.Chrome", "Google Chrome", {"chrome"}},
    {"app-text-dump", "com.example.loop", "Loop", {"Loop"}},
};

enum class WorldAt { text, none, folder, unreadable, missing };

struct Row {
  const char* name;
  const char* program;
  std::string world = "";  // WorldAt::text: the file's contents
  WorldAt at = WorldAt::text;
  std::vector<std::string> args = {};
  Output output = Output::captured;
  std::optional<int> status = 0;  // none: not checked
  int signal = 0;
  std::string err = "";  // a part of standard error; "{world}" stands for the world's path
  std::string out = "";  // a part of standard output
  double within = 0;     // processor seconds the run may take in an optimised build (0: no limit)
  bool journal = false;  // SIMDESK_TRACE names a file that must hold journal lines only
};

std::vector<Row> rows() {
  const std::string slack = slackWindow("[]");
  const std::string deepArrays = std::string(100'000, '[') + std::string(100'000, ']');
  // clang-format off
  std::vector<Row> list = {
      // Numbers past a double: a malformed world, not an abort.
      {.name = "number-overflow-top-level", .program = "slack-desktop-reader", .world = R"({"x": 1e400})", .status = 70,
       .err = "simulated desktop: {world}: line 1, column 11: number overflow parsing '1e400'\n"},
      {.name = "number-overflow-in-element", .program = "slack-desktop-reader",
       .world = slackWindow(R"([{"AXValue": 1e400}])"), .status = 70, .err = "number overflow parsing '1e400'"},
      // Depth: loads in time and memory that follow the size.
      {.name = "children-10000-deep", .program = "slack-desktop-reader", .world = slackWindow(deepChildren(10'000)),
       .out = kSlackChat, .within = 2},
      {.name = "children-100000-deep", .program = "slack-desktop-reader", .world = slackWindow(deepChildren(100'000)),
       .out = kSlackChat, .within = 5},
      {.name = "arrays-100000-deep", .program = "slack-desktop-reader", .world = slackWindow(deepArrays),
       .out = kSlackChat, .within = 5},
      {.name = "nesting-past-the-limit", .program = "slack-desktop-reader",
       .world = R"({"x": )" + std::string(250'000, '[') + std::string(250'000, ']') + "}", .status = 70,
       .err = "nested deeper than 250000 levels"},
      // Instants the clock cannot hold.
      {.name = "now-after-2262", .program = "slack-desktop-reader", .world = R"({"now": "2300-01-01T00:00:00Z"})",
       .status = 70, .err = "simulated desktop: {world}: at /now: must be an ISO 8601 UTC time text"},
      {.name = "now-year-zero", .program = "slack-desktop-reader", .world = R"({"now": "0000-01-01T00:00:00Z"})",
       .status = 70, .err = "at /now: must be an ISO 8601 UTC time text"},
      {.name = "now-year-9999", .program = "slack-desktop-reader",
       .world = R"({"now": "9999-12-31T23:59:60.999999999Z"})", .status = 70,
       .err = "at /now: must be an ISO 8601 UTC time text"},
      {.name = "pid-past-32-bits", .program = "whatsapp-desktop-reader",
       .world = R"({"applications": [{"pid": 4294967708}]})", .status = 70,
       .err = "simulated desktop: {world}: at /applications/0/pid: must be an integer process id\n"},
      // The programs that load the consent framework carry no more of ICU's data than the time zones:
      // a world's zone resolves there as in every program, and an unknown one is refused.
      {.name = "zone-known-capture-check", .program = "captureConsentCheck", .world = R"({"timeZone": "Asia/Kolkata"})",
       .out = R"({"audioCapturePermission": "granted"})"},
      {.name = "zone-unknown-capture-check", .program = "captureConsentCheck",
       .world = R"({"timeZone": "Mars/Olympus"})", .status = 70,
       .err = R"(simulated desktop: {world}: at /timeZone: unknown time zone "Mars/Olympus")"},
      {.name = "zone-known-capture-consent", .program = "audio-capture-consent",
       .world = R"({"timeZone": "America/St_Johns"})", .args = {"check"}, .out = R"("permissionResult")"},
      {.name = "zone-unknown-capture-consent", .program = "audio-capture-consent",
       .world = R"({"timeZone": "Mars/Olympus"})", .args = {"check"}, .status = 70,
       .err = R"(at /timeZone: unknown time zone "Mars/Olympus")"},
      // World paths that give no file.
      {.name = "world-is-a-folder", .program = "slack-desktop-reader", .at = WorldAt::folder, .status = 70,
       .err = "simulated desktop: {world}: cannot read the world file: is a directory\n"},
      {.name = "world-unreadable", .program = "slack-desktop-reader", .world = "{}", .at = WorldAt::unreadable,
       .status = 70, .err = "simulated desktop: {world}: cannot read the world file: Permission denied\n"},
      {.name = "world-missing", .program = "slack-desktop-reader", .at = WorldAt::missing, .status = 70,
       .err = "simulated desktop: {world}: cannot read the world file: No such file or directory\n"},
      // Other malformed worlds: the file, the place, status 70.
      {.name = "syntax-error", .program = "teams-desktop-reader", .world = "{\"applications\": [\n  {\"pid\": }]}",
       .status = 70, .err = "simulated desktop: {world}: line 2, column 11: syntax error"},
      {.name = "dangling-ref", .program = "discord-desktop-reader", .world = slackWindow(R"([{"$ref": "nowhere"}])"),
       .status = 70,
       .err = "at /applications/0/element/AXWindows/0/AXChildren/0/$ref: no element has $id \"nowhere\""},
      {.name = "duplicate-id", .program = "slack-browser-reader", .world = slackWindow(R"([{"$id": "win"}])"),
       .args = {"chrome"}, .status = 70,
       .err = "at /applications/0/element/AXWindows/0/AXChildren/0/$id: duplicate $id \"win\""},
      {.name = "wrong-type", .program = "whatsapp-desktop-reader", .world = R"({"accessibility": {"trusted": "yes"}})",
       .status = 70, .err = "simulated desktop: {world}: at /accessibility/trusted: must be true or false\n"},
      {.name = "empty-file", .program = "slack-desktop-reader", .world = "", .status = 70,
       .err = "simulated desktop: {world}: line 1, column 1: syntax error"},
      // A cycle through a reference ends at the readers' depth limits.
      {.name = "ref-cycle", .program = "slack-desktop-reader", .world = slackWindow(R"([{"$ref": "win"}])"),
       .out = kSlackChat, .within = 2},
      // Command lines.
      {.name = "argument-131-kb", .program = "slack-browser-reader", .at = WorldAt::none,
       .args = {std::string(131'000, 'x')}, .out = "UnknownBrowser"},
      {.name = "arguments-10001", .program = "whatsapp-desktop-reader", .world = slack,
       .args = std::vector<std::string>(10'001, "--json"), .out = "WhatsApp is not running"},
      {.name = "unknown-option", .program = "slack-desktop-reader", .world = slack, .args = {"--bogus"},
       .out = kSlackChat},
      {.name = "unknown-options-teams", .program = "teams-desktop-reader", .at = WorldAt::none, .args = {"--bogus", "-x"},
       .out = "Microsoft Teams is not running"},
      // Output nobody reads: the program ends by SIGPIPE, as a pipeline expects.
      {.name = "pipe-closed-early", .program = "slack-desktop-reader", .world = slack, .output = Output::brokenPipe,
       .status = std::nullopt, .signal = SIGPIPE},
      // The journal never takes a standard descriptor, so output cannot land in it.
      {.name = "journal-with-stdout-closed", .program = "slack-desktop-reader", .world = slack,
       .output = Output::closed, .status = std::nullopt, .journal = true},
      // Results that cannot be written: one line on standard error and status 74.
      {.name = "stdout-full", .program = "teams-desktop-reader", .at = WorldAt::none, .output = Output::full,
       .status = 74, .err = "the result could not be written to standard output"},
      {.name = "stdout-closed", .program = "discord-browser-reader", .at = WorldAt::none, .args = {"chrome"},
       .output = Output::closed, .status = 74, .err = "the result could not be written to standard output"},
      // Arguments are read as UTF-8, so what a program echoes is UTF-8 too.
      {.name = "key-not-utf8", .program = "slack-browser-reader", .at = WorldAt::none, .args = {"\xff\xfe"},
       .out = "Unknown browser: '\uFFFD\uFFFD'"},
      // A text near the system's limit for a command line: the time follows its length, whether
      // it is cut and embedded or echoed whole with the failure.
      {.name = "text-1.7-mb", .program = "text-vectorize", .at = WorldAt::none, .args = manyArguments("word "),
       .out = R"("dimension" : 512)", .within = 1},
      {.name = "text-1.7-mb-with-marks", .program = "text-vectorize", .at = WorldAt::none,
       .args = manyArguments("e\u0301x "), .out = R"("dimension" : 512)", .within = 1},
      {.name = "text-1.7-mb-refused", .program = "text-vectorize", .at = WorldAt::none, .args = manyArguments("! "),
       .out = R"("success" : false)", .within = 1},
  };
  // A tree that presents an element twice is read once by every walk: each program ends at once.
  for (const Walker& w : kWalkers)
    list.push_back({.name = "element-listed-twice", .program = w.program,
                    .world = selfListingWindow(w.bundleIdentifier, w.name), .args = w.args, .within = 2});
  return list;
  // clang-format on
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
  // Rows with a time limit get a long deadline: a busy machine stretches the wall clock, not the
  // processor time that the limit is about.
  if (row.within > 0) inv.deadline = std::chrono::seconds(60);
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
  ASSERT_FALSE(o.timedOut) << "still running after " << inv.deadline.count() * timeScale() << " ms";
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
    EXPECT_LT(o.cpuSeconds, row.within * timeScale()) << o.seconds << " s on the wall clock";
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
    SCOPED_TRACE(std::string(row.name) + " " + row.program);
    check(row);
  }
}

}  // namespace
}  // namespace hostile
