// Hostile input against the real executables: malformed and enormous worlds, odd world paths,
// odd command lines and odd standard output. Each row runs one program once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "shared/program/child_testing.h"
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
// Every other program: none of them walks a window's tree.
const char* const kWalksNoWindow[] = {
    "window-title-probe", "default-browser-probe", "meeting-watch",         "processAudioTap",    "micRelay",
    "speech-transcribe",  "text-vectorize",        "audio-capture-consent", "speechConsentCheck", "captureConsentCheck",
};

enum class WorldAt {
  text,
  none,
  folder,
  unreadable,
  missing,
  devZero,    // /dev/zero: bytes without end
  fifo,       // a FIFO that nobody writes to
  oversized,  // a regular file (sparse) one byte past the largest world file
};

// SIMDESK_TRACE names a path that cannot take the journal, or (unchecked) a fresh file.
// standardOutput: /proc/self/fd/1, the file standard output goes to (the row's output a file).
enum class TraceAt { none, folder, devFull, fifo, unwritable, procVersion, standardOutput, unchecked };

// A monitor's row acts while the program runs: given its pid, its world file and its trace.
struct Running {
  int pid;
  std::string world, trace;
};
using During = void (*)(const Running&);

struct Row {
  const char* name;
  const char* program;
  std::string world = "";  // WorldAt::text: the file's contents
  WorldAt at = WorldAt::text;
  std::vector<std::string> args = {};
  Output output = Output::captured;
  std::string appendedTo = "";    // Output::appendedFile: what the file holds before the program starts
  std::optional<int> status = 0;  // none: not checked
  int signal = 0;
  std::string err = "";  // a part of standard error; "{world}" stands for the world's path
  std::string out = "";  // a part of standard output
  double within = 0;     // processor seconds the run may take in an optimised build (0: no limit)
  bool journal = false;  // SIMDESK_TRACE names a file that must hold journal lines only
  TraceAt trace = TraceAt::none;
  bool silent = false;      // nothing on standard output
  During during = nullptr;  // with a journal: what the row does while the program runs
  std::vector<std::pair<std::string, std::string>> environment = {};
  // A streaming program's run: its standard input and error, the signal the runner sends it (see
  // runner.h), the seconds from that signal to its end in an optimised build (0: no limit), a part
  // of the journal's last line, and the row's own further checks.
  std::optional<std::string> input = std::nullopt;
  // Standard input: a file of the row's (mode 0444) holding these bytes, which it must hold after.
  std::optional<std::string> inputFile = std::nullopt;
  Output errorOutput = Output::captured;
  std::optional<Send> send = std::nullopt;
  double stopsWithin = 0;
  std::string journalEnd = "";
  std::function<void(const Outcome&)> more = nullptr;
  // The child's state as a host leaves it (runner.h): soft limits, signals blocked, signals
  // ignored. Rows that limit address space or descriptors do not run under the sanitizers.
  std::vector<std::pair<int, long long>> limits = {};
  std::vector<int> blocked = {}, ignored = {};
  // A folder of the row's own, "{folder}" in the world, the arguments and `err`: the program must
  // leave nothing in it (no temporary file after a failed write).
  bool folder = false;
  std::string journalNever = "";  // no journal line may hold it
};

// Follows a trace file that the program appends to, line by line.
class TraceFollower {
 public:
  explicit TraceFollower(const std::string& path) : in_(path) {}
  // Waits until a line written from now on holds `text`; false after the deadline.
  bool waitFor(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(20 * timeScale());
    while (std::chrono::steady_clock::now() < deadline) {
      char c;
      while (in_.get(c)) {
        if (c != '\n') {
          line_ += c;
          continue;
        }
        const bool found = line_.find(text) != std::string::npos;
        line_.clear();
        if (found) return true;
      }
      in_.clear();  // at the end for now: the program writes more
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

 private:
  std::ifstream in_;
  std::string line_;  // a line not yet whole
};

long residentKilobytes(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Chrome under `pid`, without a window the window server lists, so that meeting-watch asks the
// application for its windows (the trace shows the pid then), and a window of 400 groups: 40 KB.
std::string chromeWorld(int pid) {
  std::string groups;
  for (int i = 0; i < 400; ++i)
    groups += std::string(i ? "," : "") + R"({"AXRole": "AXGroup", "AXTitle": "Row )" + std::to_string(i) +
              R"(", "AXValue": "Some text of the row", "AXChildren": []})";
  return R"({"timeScale": 1000, "applications": [{"pid": )" + std::to_string(pid) +
         R"(, "bundleIdentifier": "com.google.Chrome", "element": {"AXWindows": [{"AXTitle": "Meet - abc", "AXChildren": [)" +
         groups + "]}]}}]}";
}

// A world renamed over meeting-watch's 1,000 times, each once the monitor has loaded the one
// before (the pid alternates): only the world in use is kept, so memory stays flat.
void replaceThousandTimes(const Running& r) {
  TraceFollower trace(r.trace);
  ASSERT_TRUE(trace.waitFor(R"({"op":"createApplication","pid":810})"));
  long before = 0;
  for (int i = 1; i <= 1000; ++i) {
    const int pid = 810 + i % 2;
    std::ofstream(r.world + ".new") << chromeWorld(pid);
    std::rename((r.world + ".new").c_str(), r.world.c_str());
    if (!trace.waitFor(R"({"op":"createApplication","pid":)" + std::to_string(pid) + "}")) {
      ADD_FAILURE() << "replacement " << i << " was not loaded";
      break;
    }
    if (i == 100) before = residentKilobytes(r.pid);
  }
  const long after = residentKilobytes(r.pid);
  EXPECT_LT(after - before, 16 * 1024) << before << " kB after 100 replacements, " << after << " kB after 1000";
  kill(r.pid, SIGTERM);
}

// Chrome's audio process 500, ready to be tapped through the speakers, with these members of the
// tap.
std::string tapWorld(const std::string& tap) {
  return R"({"audio": {"processes": [{"object": 201, "pid": 500, "bundleIdentifier": "com.google.Chrome", "running": true,
    "plays": {"tone": 440}}], "devices": [{"id": 80, "uid": "BuiltInSpeakerDevice", "name": "MacBook Pro Speakers"}],
    "defaultSystemOutputDevice": 80, "tap": {)" +
         tap + "}}}";
}

// The built-in microphone at `rate`, the default input a Bluetooth headset; `more` follows the
// devices in "audio".
std::string microphoneWorld(const std::string& rate, const std::string& more) {
  return R"({"audio": {"defaultInputDevice": 7, "devices": [
    {"id": 3, "name": "MacBook Pro Microphone", "input": true, "builtIn": true, "nominalSampleRate": )" +
         rate + R"(, "hears": {"tone": 440}},
    {"id": 7, "name": "AirPods Pro", "input": true, "nominalSampleRate": 24000}])" +
         more + "}}";
}

// ASan holds freed memory back (256 MB by default) to find uses after free: too much for a row
// that measures memory.
std::string smallQuarantine() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return (options && *options ? std::string(options) + ":" : std::string()) + "quarantine_size_mb=4";
}

// The microphone: a Bluetooth headset (7) is the default input device, the built-in microphone
// (3) hears a tone; the desktop's time runs 20 times faster.
const std::string kMicWorld = R"({"now": "2025-01-15T10:30:00.000Z", "timeScale": 20, "audio": {
  "defaultInputDevice": 7, "devices": [
    {"id": 3, "name": "MacBook Pro Microphone", "input": true, "nominalSampleRate": 48000, "hears": {"tone": 440}},
    {"id": 7, "name": "AirPods Pro", "input": true, "nominalSampleRate": 24000}]}})";
constexpr const char* kMicRestored = R"({"op":"setDefaultInputDevice","device":7})";

// A process that plays a tone, tapped at `rate` Hz in cycles of `frames`, 10 times faster than
// real time. The desktop's /tmp is a folder that does not exist: the debug file is never written.
std::string toneTapWorld(int rate, int frames, const std::string& now = "2025-01-15T10:30:00.000Z") {
  return R"({"now": ")" + now + R"(", "timeScale": 10, "temporaryFolder": "/nonexistent", "audio": {
    "processes": [{"object": 201, "pid": 500, "running": 1, "plays": {"tone": 440}}],
    "devices": [{"id": 80, "uid": "Speakers"}], "defaultSystemOutputDevice": 80,
    "tap": {"sampleRate": )" +
         std::to_string(rate) + R"(, "framesPerCycle": )" + std::to_string(frames) + "}}}";
}
constexpr const char* kTapDestroyed = R"("op":"destroyProcessTap")";
// speech-transcribe's last step with the microphone.
constexpr const char* kMicrophoneLetGo = R"({"op":"stopEngine"})";

// A process whose audio the recogniser turns into these results ("script" entries), 10 times
// faster than real time.
std::string transcribedTapWorld(const std::string& script) {
  return R"({"timeScale": 10, "audio": {"processes": [{"object": 201, "pid": 500, "running": 1}],
    "devices": [{"id": 80, "uid": "Speakers"}], "defaultSystemOutputDevice": 80, "tap": {"sampleRate": 100}},
    "speech": {"script": [)" +
         script + "]}}";
}

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

std::vector<Row> streamingRows() {
  using std::chrono::milliseconds;
  const std::vector<std::string> streamTap = {"stream-audio", "500"};
  // clang-format off
  return {
      // A host that reads nothing holds up neither the device's restore nor the teardown: both
      // come first, and the program ends once its output has had its time.
      {.name = "stdout-stalled-stop", .program = "micRelay", .world = kMicWorld, .output = Output::stalled,
       .err = "\nReceived SIGTERM, stopping...\nRestored original input device (ID: 7)\nMicrophone streaming stopped\n",
       .send = Send{SIGTERM, 0, milliseconds(0), "streaming started at"}, .stopsWithin = 4, .journalEnd = kMicRestored},
      {.name = "stdout-stalled-stop", .program = "processAudioTap", .world = toneTapWorld(48000, 480), .args = streamTap,
       .output = Output::stalled, .err = "\nReceived SIGTERM, stopping audio streaming...\n",
       .send = Send{SIGTERM, 0, milliseconds(0), "Audio streaming started."}, .stopsWithin = 4, .journalEnd = kTapDestroyed},
      // While the host reads nothing, at most five seconds of audio wait (20 s come here): the
      // oldest goes, and a line says so once the host reads again (a slow build may need more
      // than one: it catches up with audio that runs 20 times faster than real time).
      {.name = "stdout-held-keeps-five-seconds", .program = "micRelay", .world = kMicWorld,
       .output = Output::heldUntilSignal, .send = Send{SIGTERM, 0, milliseconds(1000), "streaming started at"}, .stopsWithin = 4,
       .journalEnd = kMicRestored, .more = [](const Outcome& o) {
         EXPECT_GE(countOf(o.err, " ms of audio: standard output is not keeping up\n"), 1u) << o.err;
         EXPECT_EQ(countOf(o.err, "\nDropped "), countOf(o.err, " ms of audio: standard output is not keeping up\n"));
         // 50 chunks of five seconds, what the pipe held and the chunk under way.
         EXPECT_LE(countOf(o.out, "\n"), 60u);
       }},
      // A standard error nobody reads holds up neither the start nor the stop.
      {.name = "stderr-stalled", .program = "micRelay", .world = kMicWorld, .errorOutput = Output::stalled,
       .send = Send{SIGTERM, 1}, .stopsWithin = 4, .journalEnd = kMicRestored},
      // Every line lost: status 74 and one line, after a stop as after any run.
      {.name = "stdout-full-stop", .program = "processAudioTap", .world = toneTapWorld(48000, 480), .args = streamTap,
       .output = Output::full, .status = 74, .err = "processAudioTap: the result could not be written to standard output",
       .send = Send{SIGTERM, 0, milliseconds(0), "Audio streaming started."}},
      {.name = "stdout-closed-stop", .program = "processAudioTap",
       .world = R"({"timeScale": 10, "audio": {"processes": [{"object": 201, "pid": 500, "running": 1}],
         "devices": [{"id": 80, "uid": "Speakers"}], "defaultSystemOutputDevice": 80, "tap": {"sampleRate": 100}},
         "speech": {"script": [{"after": 0.1, "text": "lost"}]}})",
       .args = {"transcribe", "500"}, .output = Output::closed, .status = 74,
       .err = "processAudioTap: the result could not be written to standard output",
       .send = Send{SIGTERM, 0, milliseconds(0), "Transcription started."}},
      // A 64 MB line streams by, and the stop line after it ends the program at once.
      {.name = "stop-after-a-64-mb-line", .program = "micRelay", .world = kMicWorld,
       .out = R"({"type":"audio")", .within = 2, .input = std::string(64 << 20, 'x') + "\nstop\n",
       .journalEnd = kMicRestored},
      // The debug file's saved line only for a file that was written.
      {.name = "debug-wav-not-written", .program = "processAudioTap",
       .world = toneTapWorld(100, 25), .args = streamTap,
       .err = "Failed to write WAV file: /tmp/meet_audio_debug.wav: No such file or directory\n",
       .send = Send{SIGTERM, 101}, .more = [](const Outcome& o) { EXPECT_EQ(countOf(o.err, "DEBUG: Saved"), 0u); }},
      // A time that a double holds exactly comes out exactly.
      {.name = "timestamp-exact", .program = "processAudioTap", .world = toneTapWorld(100, 25, "2025-01-15T10:30:00.250Z"),
       .args = streamTap, .out = R"("timestamp":1736937000.25})", .send = Send{SIGTERM, 1}},
  };
  // clang-format on
}

// `lines` static texts of 200 characters, each its own.
std::string staticTexts(int lines) {
  std::string texts;
  for (int i = 0; i < lines; ++i)
    texts += std::string(i ? "," : "") + R"({"AXRole": "AXStaticText", "AXValue": "line )" + std::to_string(i) + " " +
             std::string(200, 'y') + "\"}";
  return texts;
}

// A window of `lines` static texts: a document far larger than a pipe holds.
std::string longTextWindow(int lines) {
  return R"({"applications": [{"pid": 9, "localizedName": "Notes", "element": {"AXRole": "AXApplication",
    "AXWindows": [{"AXRole": "AXWindow", "AXTitle": "N", "AXChildren": [)" +
         staticTexts(lines) + "]}]}}]}";
}

// Chrome's focused window showing a page of `lines` static texts.
std::string longPageWindow(int lines) {
  return R"({"applications": [{"pid": 412, "bundleIdentifier": "com.google.Chrome", "localizedName": "Google Chrome",
    "element": {"AXFocusedWindow": {"AXRole": "AXWindow", "AXTitle": "Page", "AXChildren": [
      {"AXRole": "AXWebArea", "AXChildren": [)" +
         staticTexts(lines) + "]}]}}}]}";
}

// The Slack application with `children` empty groups: the world takes memory that follows them.
std::string slackWithChildren(int children) {
  std::string groups;
  groups.reserve(static_cast<std::size_t>(children) * 22);
  for (int i = 0; i < children; ++i) groups += i ? R"(,{"AXRole":"AXGroup"})" : R"({"AXRole":"AXGroup"})";
  return R"({"applications": [{"pid": 1, "localizedName": "Slack", "bundleIdentifier": "com.tinyspeck.slackmacgap",
    "element": {"AXRole": "AXApplication", "AXChildren": [)" +
         groups + "]}}]}";
}

// Every end of micRelay and processAudioTap leaves the system as it found it: the default input
// device back, the tap destroyed, no temporary file; whatever runs out (descriptors, memory, file
// size, processor time), whatever signal comes or is blocked, and however standard output behaves.
std::vector<Row> endingRows() {
  using std::chrono::milliseconds;
  const std::vector<std::string> streamTap = {"stream-audio", "500"};
  constexpr const char* kMicSwitched = R"({"op":"setDefaultInputDevice","device":3})";
  constexpr long long kMB = 1 << 20;
  // Threads' stacks count against an address-space limit: the same for every machine.
  const std::pair<int, long long> stack = {RLIMIT_STACK, 8 * kMB};
  // A tapped process that plays a 1.5 GB recording, loaded as the device starts.
  const std::string largeWavTap = R"({"timeScale": 10, "audio": {"processes": [{"object": 201, "pid": 500,
    "running": 1, "plays": {"wav": "{wav}"}}], "devices": [{"id": 80, "uid": "Speakers"}],
    "defaultSystemOutputDevice": 80, "tap": {"sampleRate": 48000, "framesPerCycle": 480}}})";
  // The debug recording goes to the row's folder.
  const std::string tapToFolder = R"({"timeScale": 10, "temporaryFolder": "{folder}", "audio": {
    "processes": [{"object": 201, "pid": 500, "running": 1, "plays": {"tone": 440}}],
    "devices": [{"id": 80, "uid": "Speakers"}], "defaultSystemOutputDevice": 80,
    "tap": {"sampleRate": 48000, "framesPerCycle": 480}}})";
  const Send afterMicStart{SIGTERM, 0, milliseconds(0), "streaming started at"};
  const Send afterTapStart{SIGTERM, 0, milliseconds(0), "Audio streaming started."};
  // clang-format off
  std::vector<Row> list = {
      // Every pipe and thread is made before the switch: too few descriptors or too little memory
      // end the program with nothing changed.
      {.name = "descriptors-6", .program = "micRelay", .world = kMicWorld, .status = 70,
       .err = "micRelay: cannot go on: could not make a pipe: Too many open files\n", .input = "", .limits = {{RLIMIT_NOFILE, 6}},
       .journalNever = kMicSwitched},
      {.name = "descriptors-7", .program = "micRelay", .world = kMicWorld, .status = 70,
       .err = "micRelay: cannot go on: could not make a pipe: Too many open files\n", .input = "", .limits = {{RLIMIT_NOFILE, 7}},
       .journalNever = kMicSwitched},
      {.name = "address-space-32-mb", .program = "micRelay", .world = kMicWorld, .status = 70,
       .err = "micRelay: cannot go on: ", .input = "", .limits = {{RLIMIT_AS, 32 * kMB}, stack},
       .journalNever = kMicSwitched},
      // What fails after the tap is made tears it down first: the recording does not fit.
      {.name = "address-space-192-mb-large-recording", .program = "processAudioTap", .world = largeWavTap,
       .args = streamTap, .status = 70, .err = "processAudioTap: cannot go on: out of memory\n",
       .journalEnd = kTapDestroyed, .limits = {{RLIMIT_AS, 192 * kMB}, stack}},
      // The other programs too: 70 and one line, never an abort.
      {.name = "world-200000-children-in-48-mb", .program = "slack-desktop-reader", .world = slackWithChildren(200'000),
       .status = 70, .err = "slack-desktop-reader: cannot go on: out of memory\n", .silent = true,
       .limits = {{RLIMIT_AS, 48 * kMB}, stack}},
      // A file-size limit fails the write, which takes its failure path; nothing half written stays.
      {.name = "stdout-file-past-size-limit", .program = "micRelay", .world = kMicWorld, .output = Output::file,
       .status = 74, .err = "micRelay: the result could not be written to standard output: File too large\n",
       .input = "", .journalEnd = kMicRestored, .limits = {{RLIMIT_FSIZE, 100 * 1024}}},
      {.name = "debug-wav-past-size-limit", .program = "processAudioTap", .world = tapToFolder, .args = streamTap,
       .err = "Failed to write WAV file: /tmp/meet_audio_debug.wav: File too large\n",
       .send = Send{SIGTERM, 0, milliseconds(0), "Failed to write WAV file"}, .journalEnd = kTapDestroyed,
       .more = [](const Outcome& o) { EXPECT_EQ(countOf(o.err, "DEBUG: Saved"), 0u); },
       .limits = {{RLIMIT_FSIZE, 100 * 1024}}, .folder = true},
      {.name = "output-file-past-size-limit", .program = "app-text-dump", .world = longTextWindow(10),
       .args = {"Notes", "{folder}/out.json"}, .status = 74,
       .err = "app-text-dump: the result could not be written to {folder}/out.json: File too large\n", .silent = true,
       .limits = {{RLIMIT_FSIZE, 0}}, .folder = true},
      // A journal that refuses a line, at once or once the file-size limit is reached.
      {.name = "trace-refuses-writes", .program = "slack-browser-reader", .at = WorldAt::none, .args = {"chrome"},
       .status = 70, .err = "simulated desktop: SIMDESK_TRACE=/proc/version: cannot append the journal to it: ",
       .trace = TraceAt::procVersion, .silent = true},
      {.name = "trace-past-size-limit", .program = "slack-desktop-reader", .world = slackWindow("[]"), .status = 70,
       .err = ": cannot append the journal to it: File too large\n", .trace = TraceAt::unchecked, .silent = true,
       .limits = {{RLIMIT_FSIZE, 100}}},
      // A stop signal that the host left blocked is served all the same.
      {.name = "stop-signal-blocked", .program = "micRelay", .world = kMicWorld, .input = "", .send = afterMicStart,
       .journalEnd = kMicRestored, .blocked = {SIGTERM}},
      {.name = "stop-signal-blocked", .program = "processAudioTap", .world = toneTapWorld(48000, 480), .args = streamTap,
       .send = afterTapStart, .journalEnd = kTapDestroyed, .blocked = {SIGTERM}},
      {.name = "stop-signal-blocked", .program = "meeting-watch", .at = WorldAt::none, .status = std::nullopt,
       .signal = SIGTERM, .send = Send{SIGTERM, 1}, .blocked = {SIGTERM, SIGINT}},
      // A signal inherited as ignored stays ignored: only the stop that follows it ends the run.
      {.name = "hangup-inherited-ignored", .program = "micRelay", .world = kMicWorld, .input = "",
       .send = Send{SIGHUP, 0, milliseconds(0), "streaming started at", SIGTERM}, .journalEnd = kMicRestored,
       .ignored = {SIGHUP}},
      // The soft processor-time limit: the tap down first, then the end SIGXCPU gives.
      {.name = "processor-time-limit", .program = "processAudioTap",
       .world = R"({"timeScale": 1000, "temporaryFolder": "/nonexistent", "audio": {"processes": [{"object": 201,
         "pid": 500, "running": 1, "plays": {"tone": 440}}], "devices": [{"id": 80, "uid": "Speakers"}],
         "defaultSystemOutputDevice": 80, "tap": {"sampleRate": 48000, "framesPerCycle": 480}}})",
       .args = streamTap, .status = std::nullopt, .signal = SIGXCPU, .journalEnd = kTapDestroyed,
       .limits = {{RLIMIT_CPU, 1}}},
      // Standard output that does not block: a host that reads late still gets every byte.
      {.name = "stdout-non-blocking", .program = "app-text-dump", .world = longTextWindow(2000), .args = {"Notes"},
       .output = Output::nonBlockingReadLate, .more = [](const Outcome& o) {
         EXPECT_GT(o.out.size(), 400'000u);
         EXPECT_THAT(o.out, ::testing::HasSubstr("line 1999 "));
         EXPECT_THAT(o.out, ::testing::EndsWith("}\n"));
       }},
      {.name = "stdout-non-blocking", .program = "micRelay", .world = kMicWorld, .output = Output::nonBlockingReadLate,
       .input = "", .send = Send{SIGTERM, 30}, .journalEnd = kMicRestored, .more = [](const Outcome& o) {
         // Every line whole.
         EXPECT_GE(countOf(o.out, "\n"), 30u);
         EXPECT_EQ(countOf(o.out, R"("type":"audio")"), countOf(o.out, "\n"));
         EXPECT_THAT(o.out, ::testing::EndsWith("}\n"));
       }},
      // Round rates are written in full, with a fraction.
      {.name = "rate-100-khz", .program = "micRelay", .world = microphoneWorld("100000", ""),
       .err = "VoiceProcessingIO streaming started at 100000.0Hz, mono\n", .input = "stop\n", .journalEnd = kMicRestored},
      {.name = "rate-1-mhz", .program = "processAudioTap", .world = tapWorld(R"("sampleRate": 1000000)"),
       .args = streamTap, .err = "Using native sample rate: 1000000.0Hz\n", .send = afterTapStart,
       .journalEnd = kTapDestroyed},
  };
  return list;
  // clang-format on
}

// The tapped process plays a recording of 8-bit samples, which the device start reads whole and
// then refuses: a desktop fault on the main thread, inside the making of a change.
void hangUpOnceTheDeviceStarts(const Running& r) {
  TraceFollower trace(r.trace);
  ASSERT_TRUE(trace.waitFor(R"("op":"deviceStart")"));
  kill(r.pid, SIGHUP);
}

// Where ends meet, and the ends that run out of everything.
std::vector<Row> meetingEndRows() {
  // clang-format off
  return {
      // A hang-up while the device starts, and the start's own fault: before, each end waited for
      // the other and the tap stayed up. The first end decides; the tap goes down once.
      {.name = "two-ends-at-once", .program = "processAudioTap",
       .world = R"({"timeScale": 10, "temporaryFolder": "/nonexistent", "audio": {"processes": [{"object": 201,
         "pid": 500, "running": 1, "plays": {"wav": "{wav8}"}}], "devices": [{"id": 80, "uid": "Speakers"}],
         "defaultSystemOutputDevice": 80, "tap": {"sampleRate": 48000, "framesPerCycle": 480}}})",
       .args = {"stream-audio", "500"}, .status = std::nullopt, .signal = SIGHUP, .journal = true,
       .during = hangUpOnceTheDeviceStarts, .journalEnd = kTapDestroyed},
      // No descriptor at all: the world cannot be opened, and the line says why.
      {.name = "no-descriptors", .program = "window-title-probe", .world = "{}", .args = {"Notes"}, .status = 70,
       .err = "simulated desktop: {world}: cannot read the world file: Too many open files\n", .silent = true,
       .limits = {{RLIMIT_NOFILE, 0}}},
  };
  // clang-format on
}

// The three streams, each with what its journal ends with once it has put back and the line it
// writes once it streams; `transcription` is the script of transcribe's recogniser.
struct Streamer {
  const char* program;
  std::vector<std::string> args;
  std::string world;
  std::optional<std::string> input;
  const char* started;
  const char* putBack;
};
std::vector<Streamer> streamers(const std::string& transcription) {
  return {
      {"micRelay", {}, kMicWorld, "", "streaming started at", kMicRestored},
      {"processAudioTap",
       {"stream-audio", "500"},
       toneTapWorld(48000, 480),
       std::nullopt,
       "Audio streaming started.",
       kTapDestroyed},
      {"processAudioTap",
       {"transcribe", "500"},
       transcribedTapWorld(transcription),
       std::nullopt,
       "Transcription started.",
       kTapDestroyed},
  };
}

// A host that goes away, its reader of standard output or of standard error closing after one
// line: no stream ends by SIGPIPE. Standard output lost stops the stream, the device back or the tap
// down, and the program ends with 74 and its line; diagnostics nobody reads are dropped, and the
// stream goes on until it is stopped.
std::vector<Row> hostGoneRows() {
  // Ten results, some tenths of a second apart: lines come after the reader has gone.
  std::string results;
  for (int i = 1; i <= 10; ++i)
    results += std::string(i > 1 ? ", " : "") + R"({"after": )" + std::to_string(i * 5) + R"(, "text": "result"})";
  std::vector<Row> list;
  for (const Streamer& s : streamers(results)) {
    list.push_back(
        {.name = "stdout-reader-gone",
         .program = s.program,
         .world = s.world,
         .args = s.args,
         .output = Output::closedAfterLine,
         .status = 74,
         .err = std::string(s.program) + ": the result could not be written to standard output: Broken pipe\n",
         .input = s.input,
         .journalEnd = s.putBack});
    list.push_back({.name = "stderr-reader-gone",
                    .program = s.program,
                    .world = s.world,
                    .args = s.args,
                    .input = s.input,
                    .errorOutput = Output::closedAfterLine,
                    .send = Send{SIGTERM, 2},
                    .journalEnd = s.putBack});
  }
  // With nothing more to write: one line, then silence, a quiet microphone, no meeting. The
  // reader's going is seen without a write, and the program ends within about a second, as its
  // next line would have ended it. Before, each went on (the tap up, the microphone captured)
  // until a line came.
  const auto endsSoonAfterTheReaderGoes = [](const Outcome& o) {
    EXPECT_GE(o.secondsAfterClose, 0) << "the reader did not go";
    EXPECT_LT(o.secondsAfterClose, 2 * timeScale());
  };
  // The microphone, with the recogniser's script to follow.
  const std::string microphone = R"({"timeScale": 10, "audio": {"defaultInputDevice": 3, "devices": [
    {"id": 3, "name": "MacBook Pro Microphone", "input": true, "nominalSampleRate": 16000}]},)";
  const std::string quietMicrophone = microphone + R"("speech": {"script": [{"after": 0.1, "text": "Hello"}]}})";
  // clang-format off
  const Row silent[] = {
      {.name = "stdout-reader-gone-silent", .program = "processAudioTap",
       .world = transcribedTapWorld(R"({"after": 0.1, "text": "only"})"), .args = {"transcribe", "500"},
       .output = Output::closedAfterLine, .status = 74,
       .err = "processAudioTap: the result could not be written to standard output: Broken pipe\n",
       .journalEnd = kTapDestroyed, .more = endsSoonAfterTheReaderGoes},
      {.name = "stdout-reader-gone-silent", .program = "speech-transcribe", .world = quietMicrophone,
       .output = Output::closedAfterLine, .status = std::nullopt, .signal = SIGPIPE, .input = "",
       .more = endsSoonAfterTheReaderGoes},
      {.name = "stdout-reader-gone-silent", .program = "meeting-watch", .at = WorldAt::none,
       .output = Output::closedAfterLine, .status = std::nullopt, .signal = SIGPIPE, .more = endsSoonAfterTheReaderGoes},
  };
  // clang-format on
  for (const Row& row : silent) list.push_back(row);
  // A terminal that hangs up (its window closed) is a reader gone too, whose next line fails with
  // EIO: with nothing more to write, each ends as that line would, 74 and its line, within about a
  // second. Before, a terminal was not watched, and each went on.
  for (Row row : silent) {
    row.name = "stdout-terminal-hung-up-silent";
    row.output = Output::terminalHungUpAfterLine;
    row.status = 74;
    row.signal = 0;
    row.err = std::string(row.program) + ": the result could not be written to standard output: Input/output error\n";
    list.push_back(std::move(row));
  }
  // Every line speech-transcribe writes failing, whatever the error: the microphone let go, then
  // 74 and the line of the first error. Before, it ran on for ever, the engine never stopped.
  const std::string speaking = microphone + R"("speech": {"script": [)" + results + "]}}";
  // clang-format off
  const Row lost[] = {
      {.name = "stdout-full", .program = "speech-transcribe", .world = speaking, .output = Output::full,
       .status = 74, .err = "speech-transcribe: the result could not be written to standard output: No space left on device\n",
       .input = "", .journalEnd = kMicrophoneLetGo},
      {.name = "stdout-reader-gone-pipe-signal-ignored", .program = "speech-transcribe", .world = speaking,
       .output = Output::closedAfterLine, .status = 74,
       .err = "speech-transcribe: the result could not be written to standard output: Broken pipe\n",
       .input = "", .journalEnd = kMicrophoneLetGo, .ignored = {SIGPIPE}},
  };
  // clang-format on
  for (const Row& row : lost) list.push_back(row);
  return list;
}

// The document written through standard output, which the host appends to a log: after what the
// log held, the log not replaced.
void appendedToTheLog(const Outcome& o) {
  EXPECT_THAT(o.out, ::testing::StartsWith("BEFORE\nline1\n{\n"));
  EXPECT_THAT(o.out, ::testing::HasSubstr("line 9 "));
  EXPECT_THAT(o.out, ::testing::EndsWith("}"));
}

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
      // A host that starts a program with a small stack: loading the world takes little of it
      // (under the sanitizers, whose runtime takes about half of it, too).
      {.name = "stack-64-kb", .program = "slack-desktop-reader", .world = slack, .out = kSlackChat,
       .limits = {{RLIMIT_STACK, 64 * 1024}}},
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
      // World files that give bytes without end, none at all, or too many.
      {.name = "world-dev-zero", .program = "slack-desktop-reader", .at = WorldAt::devZero, .status = 70,
       .err = "simulated desktop: /dev/zero: cannot read the world file: is not a regular file\n", .silent = true},
      {.name = "world-fifo-without-writer", .program = "slack-desktop-reader", .at = WorldAt::fifo, .status = 70,
       .err = "simulated desktop: {world}: cannot read the world file: is not a regular file\n", .silent = true},
      {.name = "world-past-512-mib", .program = "slack-desktop-reader", .at = WorldAt::oversized, .status = 70,
       .err = "simulated desktop: {world}: cannot read the world file: is larger than a world file may be (512 MiB)\n",
       .within = 1},
      // A sound file is looked at when the world loads, and read only by a program that plays it.
      {.name = "wav-names-a-folder", .program = "slack-desktop-reader",
       .world = R"({"audio": {"processes": [{"object": 201, "pid": 500, "plays": {"wav": "."}}]}})", .status = 70,
       .err = "simulated desktop: {world}: at /audio/processes/0/plays/wav: /tmp/. is a directory\n"},
      {.name = "wav-1.5-gb-not-read-at-load", .program = "slack-desktop-reader",
       .world = R"({"audio": {"processes": [{"object": 201, "pid": 500, "plays": {"wav": "{wav}"}}]}})",
       .out = "SlackNotRunning", .within = 1},
      // Numbers past their ranges: refused at load, before a program allocates or waits by them.
      {.name = "tap-channels-past-31-bits", .program = "processAudioTap", .world = tapWorld(R"("channels": 2147483648)"),
       .args = {"stream-audio", "500"}, .status = 70, .err = "at /audio/tap/channels: must be a whole number from 0 to 64"},
      {.name = "tap-rate-1e8", .program = "processAudioTap", .world = tapWorld(R"("sampleRate": 1e8)"),
       .args = {"stream-audio", "500"}, .status = 70, .err = "at /audio/tap/sampleRate: must be a number from"},
      {.name = "engine-channels-32-bits", .program = "micRelay",
       .world = microphoneWorld("48000", R"(, "voiceProcessing": {"fail": "find"}, "engine": {"channels": 4294967295})"),
       .status = 70, .err = "at /audio/engine/channels: must be a whole number from 0 to 64"},
      {.name = "device-rate-near-0", .program = "micRelay", .world = microphoneWorld("1e-300", ""), .status = 70,
       .err = "at /audio/devices/0/nominalSampleRate: must be 0 or a number from 1 to 1000000"},
      {.name = "time-scale-1e-8", .program = "meeting-watch", .world = R"({"timeScale": 1e-8})", .status = 70,
       .err = "simulated desktop: {world}: at /timeScale: must be a number from 0.001 to 1000\n", .within = 1},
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
      // meeting-watch ends when its lines cannot be written, as one-shot programs do; a pipe
      // whose reader is gone ends it by SIGPIPE.
      {.name = "monitor-stdout-full", .program = "meeting-watch", .at = WorldAt::none, .output = Output::full,
       .status = 74, .err = "meeting-watch: the result could not be written to standard output: No space left on device\n"},
      {.name = "monitor-reader-gone", .program = "meeting-watch", .at = WorldAt::none, .output = Output::brokenPipe,
       .status = std::nullopt, .signal = SIGPIPE},
      // Only the world in use is kept.
      {.name = "monitor-1000-replacements", .program = "meeting-watch", .world = chromeWorld(810), .status = std::nullopt,
       .signal = SIGTERM, .journal = true, .during = replaceThousandTimes,
       .environment = {{"ASAN_OPTIONS", smallQuarantine()}}},
      // A journal that cannot be kept ends the program before it does anything (here: print its
      // usage).
      {.name = "trace-is-a-folder", .program = "slack-browser-reader", .at = WorldAt::none, .status = 70,
       .err = "simulated desktop: SIMDESK_TRACE={trace}: cannot append the journal to it: is a directory\n",
       .trace = TraceAt::folder, .silent = true},
      {.name = "trace-dev-full", .program = "slack-browser-reader", .at = WorldAt::none, .status = 70,
       .err = "simulated desktop: SIMDESK_TRACE=/dev/full: cannot append the journal to it: is not a regular file\n",
       .trace = TraceAt::devFull, .silent = true},
      {.name = "trace-fifo-without-reader", .program = "slack-browser-reader", .at = WorldAt::none, .status = 70,
       .err = "simulated desktop: SIMDESK_TRACE={trace}: cannot append the journal to it: is not a regular file\n",
       .trace = TraceAt::fifo, .silent = true},
      {.name = "trace-unwritable", .program = "slack-browser-reader", .at = WorldAt::none, .status = 70,
       .err = "simulated desktop: SIMDESK_TRACE={trace}: cannot append the journal to it: Permission denied\n",
       .trace = TraceAt::unwritable, .silent = true},
      // The file standard output was sent to: the two would write over each other's lines.
      {.name = "trace-is-standard-output", .program = "window-title-probe", .world = slack, .args = {"Slack"},
       .output = Output::file, .status = 70,
       .err = "simulated desktop: SIMDESK_TRACE=/proc/self/fd/1: cannot append the journal to it: is standard output\n",
       .trace = TraceAt::standardOutput, .silent = true},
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
      // A default browser whose name comes out empty, or holds line breaks and controls: one line.
      {.name = "browser-name-empty", .program = "default-browser-probe", .world = R"({"defaultBrowser": "//"})",
       .status = 1, .out = "Unknown\n"},
      {.name = "browser-name-line-breaks", .program = "default-browser-probe",
       .world = R"({"defaultBrowser": "/Applications/A\nB\u0000C\u2028D.app"})", .out = "ABCD\n"},
      // An output file that cannot be written: the result is lost, said on standard error.
      {.name = "output-file-unwritable", .program = "app-text-dump", .world = selfListingWindow("com.example.loop", "Loop"),
       .args = {"Loop", "/nonexistent/out.json"}, .status = 74,
       .err = "app-text-dump: the result could not be written to /nonexistent/out.json: No such file or directory\n"},
      // An output file that is a pipe, as a shell's >(...) gives: the document goes through it,
      // every byte of it, far more than the pipe holds.
      {.name = "output-file-dev-fd", .program = "app-text-dump", .world = longTextWindow(2000),
       .args = {"Notes", "/dev/fd/1"}, .more = [](const Outcome& o) {
         EXPECT_GT(o.out.size(), 400'000u);
         EXPECT_THAT(o.out, ::testing::HasSubstr("line 1999 "));
         EXPECT_THAT(o.out, ::testing::EndsWith("}"));
       }},
      // Standard output named as the output file is written through, as a shell's own redirection
      // is: appended to the file the host appends to, what it held kept; closed, the result is lost.
      {.name = "output-file-dev-stdout-appended", .program = "app-text-dump", .world = longTextWindow(10),
       .args = {"Notes", "/dev/stdout"}, .output = Output::appendedFile, .appendedTo = "BEFORE\nline1\n",
       .more = appendedToTheLog},
      {.name = "output-file-dev-stdout-closed", .program = "app-text-dump", .world = longTextWindow(10),
       .args = {"Notes", "/dev/stdout"}, .output = Output::closed, .status = 74,
       .err = "app-text-dump: the result could not be written to /dev/stdout: Bad file descriptor\n"},
      // Standard output by other names, resolved as the system resolves them. Before, each replaced
      // the log, and what the host had written to it was lost.
      {.name = "output-file-dev-double-slash-stdout", .program = "app-text-dump", .world = longTextWindow(10),
       .args = {"Notes", "/dev//stdout"}, .output = Output::appendedFile, .appendedTo = "BEFORE\nline1\n",
       .more = appendedToTheLog},
      {.name = "output-file-proc-thread-self-fd-1", .program = "app-text-dump", .world = longTextWindow(10),
       .args = {"Notes", "/proc/thread-self/fd/1"}, .output = Output::appendedFile, .appendedTo = "BEFORE\nline1\n",
       .more = appendedToTheLog},
      {.name = "output-file-dev-fd-dot-dot-fd-1", .program = "app-text-dump", .world = longTextWindow(10),
       .args = {"Notes", "/dev/fd/../fd/1"}, .output = Output::appendedFile, .appendedTo = "BEFORE\nline1\n",
       .more = appendedToTheLog},
      // Standard input is open for reading only, and never written. Before, the file it read was
      // replaced by the document (status 0), and its pipe was written until full by the program
      // that alone reads it, which then waited for ever.
      {.name = "output-file-dev-stdin-file", .program = "app-text-dump", .world = longTextWindow(10),
       .args = {"Notes", "/dev/stdin"}, .status = 74,
       .err = "app-text-dump: the result could not be written to /dev/stdin: Bad file descriptor\n", .silent = true,
       .inputFile = "the host's input\n"},
      {.name = "output-file-dev-stdin-pipe", .program = "app-text-dump", .world = longTextWindow(2000),
       .args = {"Notes", "/dev/stdin"}, .status = 74,
       .err = "app-text-dump: the result could not be written to /dev/stdin: Bad file descriptor\n", .silent = true,
       .input = "the host's input\n"},
      // Standard error closed: the result is lost, as on standard output. Before, the document went
      // to the null device that holds the descriptor, with status 0.
      {.name = "output-file-dev-stderr-closed", .program = "app-text-dump", .world = longTextWindow(10),
       .args = {"Notes", "/dev/stderr"}, .status = 74, .silent = true, .errorOutput = Output::closed},
  };
  // Streaming programs stop when asked, whatever the host does with their output and input.
  for (Row& row : streamingRows()) list.push_back(std::move(row));
  for (Row& row : endingRows()) list.push_back(std::move(row));
  for (Row& row : meetingEndRows()) list.push_back(std::move(row));
  for (Row& row : hostGoneRows()) list.push_back(std::move(row));
  // A tree that presents an element twice is read once by every walk: each program ends at once.
  for (const Walker& w : kWalkers)
    list.push_back({.name = "element-listed-twice", .program = w.program,
                    .world = selfListingWindow(w.bundleIdentifier, w.name), .args = w.args, .within = 2});
  return list;
  // clang-format on
}

std::string replaced(std::string text, const std::string& placeholder, const std::string& path) {
  if (auto p = text.find(placeholder); p != std::string::npos) text.replace(p, placeholder.size(), path);
  return text;
}

// A FIFO in a folder of its own, removed with it.
struct Fifo {
  TempPath folder;
  std::string path = folder.path() + "/fifo";
  Fifo() { mkfifo(path.c_str(), 0600); }
  ~Fifo() { unlink(path.c_str()); }
};

// A file of `size` bytes that takes no room: a hole after `head`.
void makeSparse(const std::string& path, const std::string& head, off_t size) {
  std::ofstream(path) << head;
  EXPECT_EQ(truncate(path.c_str(), size), 0);
}

// The header of a mono WAV file of `bits`-bit samples whose data fill `dataBytes`.
std::string wavHeader(std::uint32_t bits, std::uint32_t dataBytes) {
  auto le = [](std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
  };
  const std::uint32_t bytesPerSample = bits / 8;
  return "RIFF" + le(dataBytes + 36, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(48000, 4) +
         le(48000 * bytesPerSample, 4) + le(bytesPerSample, 2) + le(bits, 2) + "data" + le(dataBytes, 4);
}

// One row; a fatal failure ends the row, not the table.
void check(const Row& row) {
  if ((row.at == WorldAt::unreadable || row.trace == TraceAt::unwritable) && geteuid() == 0)
    return;  // root reads and writes them anyway

  // The sanitizers' runtime needs address space and descriptors of its own.
  const auto limitsTheSanitizers = [&row] {
    for (const auto& [resource, value] : row.limits)
      if (resource == RLIMIT_AS || resource == RLIMIT_NOFILE) return true;
    return false;
  };
  if (sanitized() && limitsTheSanitizers()) return;

  Invocation inv;
  inv.program = row.program;
  inv.args = row.args;
  inv.limits = row.limits;
  inv.blocked = row.blocked;
  inv.ignored = row.ignored;
  inv.output = row.output;
  inv.appendedTo = row.appendedTo;
  inv.environment = row.environment;
  inv.errorOutput = row.errorOutput;
  inv.input = row.input;
  std::optional<TempPath> inputFile;
  if (row.inputFile) {
    inputFile.emplace(*row.inputFile);
    chmod(inputFile->path().c_str(), 0444);
    inv.inputFile = inputFile->path();
  }
  inv.send = row.send;
  // Rows with a time limit get a long deadline: a busy machine stretches the wall clock, not the
  // processor time that the limit is about.
  if (row.within > 0 || row.during) inv.deadline = std::chrono::seconds(60);
  std::optional<TempPath> file, folder, trace, wav, traceFolder;
  std::optional<Fifo> fifo, traceFifo;
  std::string world = row.world;
  std::optional<TempPath> own;
  std::string err = row.err;
  if (row.folder) {
    own.emplace();
    world = replaced(world, "{folder}", own->path());
    for (std::string& arg : inv.args) arg = replaced(arg, "{folder}", own->path());
    err = replaced(err, "{folder}", own->path());
  }
  if (world.find("{wav}") != std::string::npos) {
    wav.emplace("");
    makeSparse(wav->path(), wavHeader(16, 1'500'000'000), 1'500'000'044);
    world = replaced(world, "{wav}", wav->path());
  }
  if (world.find("{wav8}") != std::string::npos) {
    wav.emplace("");
    makeSparse(wav->path(), wavHeader(8, 200'000'000), 200'000'044);
    world = replaced(world, "{wav8}", wav->path());
  }
  switch (row.at) {
    case WorldAt::text:
      // A monitor's row renames worlds over this file while the program runs.
      if (row.during) {
        file.emplace(world);
        inv.worldPath = file->path();
      } else {
        inv.world = world;
      }
      break;
    case WorldAt::none:
      break;
    case WorldAt::folder:
      folder.emplace();
      inv.worldPath = folder->path();
      break;
    case WorldAt::unreadable:
      file.emplace(world);
      chmod(file->path().c_str(), 0);
      inv.worldPath = file->path();
      break;
    case WorldAt::missing:
      inv.worldPath = "/nonexistent/world.json";
      break;
    case WorldAt::devZero:
      inv.worldPath = "/dev/zero";
      break;
    case WorldAt::fifo:
      fifo.emplace();
      inv.worldPath = fifo->path;
      break;
    case WorldAt::oversized:
      file.emplace("");
      makeSparse(file->path(), "{}", (off_t{512} << 20) + 1);
      inv.worldPath = file->path();
      break;
  }
  std::string tracePath;
  if (row.journal || !row.journalEnd.empty() || !row.journalNever.empty()) {
    trace.emplace("");
    tracePath = trace->path();
  }
  switch (row.trace) {
    case TraceAt::none:
      break;
    case TraceAt::folder:
      traceFolder.emplace();
      tracePath = traceFolder->path();
      break;
    case TraceAt::devFull:
      tracePath = "/dev/full";
      break;
    case TraceAt::fifo:
      traceFifo.emplace();
      tracePath = traceFifo->path;
      break;
    case TraceAt::unwritable:
      file.emplace("");
      chmod(file->path().c_str(), 0);
      tracePath = file->path();
      break;
    case TraceAt::unchecked:
      trace.emplace("");
      tracePath = trace->path();
      break;
    case TraceAt::procVersion:
      // A regular file that opens for writing (as root) and refuses every write.
      tracePath = "/proc/version";
      break;
    case TraceAt::standardOutput:
      tracePath = "/proc/self/fd/1";
      break;
  }
  if (!tracePath.empty()) inv.environment.push_back({"SIMDESK_TRACE", tracePath});
  if (row.during) {
    const Running running{0, inv.worldPath.value_or(""), tracePath};
    inv.whileRunning = [&row, running](int pid) {
      Running child = running;
      child.pid = pid;
      row.during(child);
    };
  }

  Outcome o = run(inv);
  ASSERT_FALSE(o.timedOut) << "still running after " << inv.deadline.count() * timeScale() << " ms";
  if (row.status) {
    ASSERT_TRUE(o.status) << "ended by signal " << o.signal << "\nstderr: " << o.err;
    EXPECT_EQ(*o.status, *row.status) << "stderr: " << o.err;
  }
  EXPECT_EQ(o.signal, row.signal);
  if (!err.empty()) {
    EXPECT_THAT(o.err, ::testing::HasSubstr(replaced(replaced(err, "{world}", o.worldPath), "{trace}", tracePath)));
  }
  if (own) {
    EXPECT_THAT(entries(own->path()), ::testing::IsEmpty()) << "left in the folder";
  }
  if (!row.out.empty()) {
    EXPECT_THAT(o.out, ::testing::HasSubstr(row.out));
  }
  if (row.silent) {
    EXPECT_EQ(o.out, "");
  }
  if (row.within > 0) {
    EXPECT_LT(o.cpuSeconds, row.within * timeScale()) << o.seconds << " s on the wall clock";
  }
  const std::vector<std::string> journal = trace ? lines(trace->path()) : std::vector<std::string>();
  if (row.journal) {
    for (std::size_t i = 0; i < journal.size(); ++i)
      EXPECT_THAT(journal[i], ::testing::StartsWith(R"({"op":")")) << "line " << i + 1;
    EXPECT_GT(journal.size(), 0u);
  }
  if (!row.journalEnd.empty()) {
    ASSERT_FALSE(journal.empty());
    EXPECT_THAT(journal.back(), ::testing::HasSubstr(row.journalEnd));
  }
  if (!row.journalNever.empty()) {
    EXPECT_THAT(journal, ::testing::Each(::testing::Not(::testing::HasSubstr(row.journalNever))));
  }
  if (row.stopsWithin > 0) {
    EXPECT_GE(o.secondsAfterSignal, 0) << "no signal was sent";
    EXPECT_LT(o.secondsAfterSignal, row.stopsWithin * timeScale());
  }
  if (inputFile) {
    EXPECT_EQ(contents(inputFile->path()), *row.inputFile) << "standard input's file was written";
  }
  if (row.more) row.more(o);
}

// A new program says whether it walks a window, so that one that does gets the row above.
TEST(HostileTest, EveryProgramSaysWhetherItWalksAWindow) {
  for (const std::string& program : programs()) {
    const bool walks =
        std::any_of(std::begin(kWalkers), std::end(kWalkers), [&](const Walker& w) { return w.program == program; });
    const bool walksNone =
        std::find(std::begin(kWalksNoWindow), std::end(kWalksNoWindow), program) != std::end(kWalksNoWindow);
    EXPECT_TRUE(walks != walksNone) << program << " must be in exactly one of kWalkers and kWalksNoWindow in "
                                    << "tests/hostile/hostile_test.cc";
  }
}

TEST(HostileTest, Rows) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(std::string(row.name) + " " + row.program);
    check(row);
  }
}

// Rows that each wait on their program, a few at a time.
void checkFourAtATime(const std::vector<Row>& rows) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&] {
      for (std::size_t i; (i = next++) < rows.size();) {
        SCOPED_TRACE(std::string(rows[i].name) + " " + rows[i].program + " " + std::to_string(rows[i].signal));
        check(rows[i]);
      }
    });
  for (std::thread& w : workers) w.join();
}

// Every signal whose default action ends the process, sent from outside once the device is
// switched or the tap is up: the device back or the tap down first, then the end the signal gives
// unhandled. Before, only eleven of them were taken. The stops (SIGINT, SIGTERM) end the stream
// with 0, and the streaming programs ignore SIGPIPE and SIGXFSZ (a write that fails says so).
TEST(HostileTest, EverySignalThatEndsAStreamPutsBackFirst) {
  using std::chrono::milliseconds;
  std::vector<Row> list;
  for (int s = 1; s <= SIGRTMAX; ++s) {
    struct sigaction query {};
    if (s == SIGKILL || s == SIGSTOP || sigaction(s, nullptr, &query) != 0) continue;  // cannot be taken
    if (s == SIGINT || s == SIGTERM || s == SIGPIPE || s == SIGXFSZ || !program::testing::endsAnUnhandledProcess(s))
      continue;
    list.push_back({.name = "ending-signal",
                    .program = "micRelay",
                    .world = kMicWorld,
                    .status = std::nullopt,
                    .signal = s,
                    .input = "",
                    .send = Send{s, 0, milliseconds(0), "streaming started at"},
                    .journalEnd = kMicRestored});
    list.push_back({.name = "ending-signal",
                    .program = "processAudioTap",
                    .world = toneTapWorld(48000, 480),
                    .args = {"stream-audio", "500"},
                    .status = std::nullopt,
                    .signal = s,
                    .send = Send{s, 0, milliseconds(0), "Audio streaming started."},
                    .journalEnd = kTapDestroyed});
  }
  EXPECT_GE(list.size(), 2 * 45u) << "fewer ending signals than Linux has";
  checkFourAtATime(list);
}

// A stop sent again and again, without pause, until the program is gone (a host that signals until
// its child has ended, a held Ctrl+C): the first stops the stream, every later one is only noted,
// and the run ends with 0, everything put back. Before, a stop that came once the stop requests
// were gone had its default action back and ended about half of these runs by the signal. Five
// runs of each.
TEST(HostileTest, AStopStormEndsTheRunAsItsFirstStopDoes) {
  using std::chrono::milliseconds;
  std::vector<Row> list;
  for (const Streamer& s : streamers(""))
    for (const int signal : {SIGINT, SIGTERM})
      for (int run = 0; run < 5; ++run)
        list.push_back({.name = "stop-storm",
                        .program = s.program,
                        .world = s.world,
                        .args = s.args,
                        .input = s.input,
                        .send = Send{signal, 0, milliseconds(0), s.started, 0, /*storm=*/true},
                        .journalEnd = s.putBack});
  checkFourAtATime(list);
}

// The names of the files created in a folder, as they come.
class FolderWatch {
 public:
  explicit FolderWatch(const std::string& folder) : fd_(inotify_init1(IN_CLOEXEC)) {
    inotify_add_watch(fd_, folder.c_str(), IN_CREATE);
  }
  ~FolderWatch() { close(fd_); }
  // Waits until a file whose name starts with `prefix` is created; false after 30 s.
  bool waitFor(const std::string& prefix) {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(30'000 * timeScale())) <= 0) return false;
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && std::string(event->name).rfind(prefix, 0) == 0) return true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int fd_;
};

// A signal that comes while an output file is written, sent as its temporary file appears: the
// temporary goes, the target keeps its old content or gets the new one whole, and the signal ends
// the program as it would have (a stop ends processAudioTap with 0). Before, the temporary stayed.
TEST(HostileTest, ASignalWhileAFileIsWrittenLeavesNoTemporary) {
  struct Writer {
    const char* program;
    std::vector<std::string> args;
    std::string world;
    const char* target;
    std::vector<int> signals;
  };
  // Documents of about 2 MB, synced before the rename, and 10 seconds of audio at 192 kHz (3.8 MB):
  // long enough to write that the signal comes first.
  const Writer writers[] = {
      {"app-text-dump", {"Notes", "{folder}/out.json"}, longTextWindow(10'000), "out.json", {SIGTERM, SIGINT, SIGHUP}},
      {"page-tree-dump",
       {"chrome", "{folder}/out.json"},
       longPageWindow(10'000),
       "out.json",
       {SIGTERM, SIGINT, SIGHUP}},
      {"processAudioTap",
       {"stream-audio", "500"},
       R"({"timeScale": 10, "temporaryFolder": "{folder}", "audio": {
         "processes": [{"object": 201, "pid": 500, "running": 1, "plays": {"tone": 440}}],
         "devices": [{"id": 80, "uid": "Speakers"}], "defaultSystemOutputDevice": 80,
         "tap": {"sampleRate": 192000, "framesPerCycle": 1920}}})",
       "meet_audio_debug.wav",
       {SIGHUP, SIGUSR1, SIGTERM}},
  };
  for (const Writer& w : writers) {
    for (const int signal : w.signals) {
      SCOPED_TRACE(std::string(w.program) + " " + std::to_string(signal));
      TempPath folder;
      FolderWatch watch(folder.path());
      Invocation inv;
      inv.program = w.program;
      for (const std::string& arg : w.args) inv.args.push_back(replaced(arg, "{folder}", folder.path()));
      inv.world = replaced(w.world, "{folder}", folder.path());
      inv.deadline = std::chrono::seconds(60);
      bool sent = false;
      inv.whileRunning = [&](int pid) {
        if (!watch.waitFor(".")) return;
        kill(pid, signal);
        sent = true;
      };
      const Outcome o = run(inv);
      ASSERT_FALSE(o.timedOut);
      EXPECT_TRUE(sent) << "no temporary file appeared";
      if (std::string(w.program) == "processAudioTap" && signal == SIGTERM) {
        EXPECT_EQ(o.status, 0) << o.err;
      } else {
        EXPECT_EQ(o.signal, signal) << o.err;
      }
      for (const std::string& name : entries(folder.path())) {
        EXPECT_NE(name[0], '.') << "left: " << name;
        if (name != w.target) continue;
        const std::string whole = contents(folder.path() + "/" + name);
        if (name == "out.json") {
          EXPECT_THAT(whole, ::testing::EndsWith("}")) << "not whole";
        } else {
          EXPECT_EQ(whole.size(), 44u + 3'840'000u) << "not whole";
        }
      }
    }
  }
}

// Memory that runs out at any point of a run (where depends on the limit and on where the system
// puts things): the run streams and stops, or ends with 70 and its line, and either way leaves
// nothing switched and no tap behind.
TEST(HostileTest, MemoryRunningOutAnywhereLeavesNothingBehind) {
  if (sanitized()) GTEST_SKIP() << "the sanitizers' runtime needs more address space than any limit here";
  struct Program {
    const char* name;
    std::vector<std::string> args;
    std::string world;
    std::optional<std::string> input;
    std::optional<Send> send;
    std::function<void(const std::vector<std::string>& journal)> leftNothing;
  };
  const auto count = [](const std::vector<std::string>& journal, const std::string& part) {
    return std::count_if(journal.begin(), journal.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
  };
  const Program programs[] = {
      {"micRelay",
       {},
       kMicWorld,
       "stop\n",
       std::nullopt,
       [](const std::vector<std::string>& journal) {
         std::string last;
         for (const std::string& line : journal)
           if (line.find("setDefaultInputDevice") != std::string::npos) last = line;
         if (!last.empty()) {
           EXPECT_EQ(last, kMicRestored);
         }
       }},
      {"processAudioTap",
       {"stream-audio", "500"},
       toneTapWorld(48000, 480),
       std::nullopt,
       Send{SIGTERM, 0, std::chrono::milliseconds(0), "Audio streaming started."},
       [&count](const std::vector<std::string>& journal) {
         EXPECT_EQ(count(journal, "createProcessTap"), count(journal, kTapDestroyed));
       }},
  };
  for (const Program& p : programs) {
    for (long long mb = 40; mb <= 80; mb += 2) {
      SCOPED_TRACE(std::string(p.name) + " in " + std::to_string(mb) + " MB");
      TempPath trace("");
      Invocation inv;
      inv.program = p.name;
      inv.args = p.args;
      inv.world = p.world;
      inv.input = p.input;
      inv.send = p.send;
      inv.environment = {{"SIMDESK_TRACE", trace.path()}};
      inv.limits = {{RLIMIT_AS, mb << 20}, {RLIMIT_STACK, 8 << 20}};
      const Outcome o = run(inv);
      ASSERT_FALSE(o.timedOut);
      ASSERT_TRUE(o.status) << "ended by signal " << o.signal << "\nstderr: " << o.err;
      EXPECT_THAT(*o.status, ::testing::AnyOf(0, 70)) << o.err;
      if (*o.status == 70) {
        EXPECT_THAT(o.err, ::testing::HasSubstr(std::string(p.name) + ": cannot go on: "));
      }
      p.leftNothing(lines(trace.path()));
    }
  }
}

}  // namespace
}  // namespace hostile
