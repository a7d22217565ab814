// The journal of platform calls (SIMDESK_TRACE): one compact JSON object per call, one line each.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace platform::journal {

// A line and the lists and objects in it, in the JSON library the world is read with; objects
// keep their members in the order they are given. Only declared here: this header is read by
// nearly every file, the library's whole header by those that build a list or an object.
using Json = nlohmann::ordered_json;

// Opens the journal that SIMDESK_TRACE names, if it names one, before the program does anything
// (the first platform call opens it otherwise). A path that cannot take the journal (a folder, a
// device, a pipe, no permission) ends the process with one message on standard error and exit
// status 70, and so does a line that the file refuses later (a full disk, a file-size limit).
void start();
// True when platform calls are being recorded (SIMDESK_TRACE, or a test's capture). A call that
// is made often asks this before it builds its line.
bool enabled();

// One line of the journal: "op" first, then the members in the order the seam adds them, e.g.
//   journal::Line("getProperty").number("object", 1).text("selector", "prs#").record();
// gives {"op":"getProperty","object":1,"selector":"prs#"}. Texts are written as they are, the
// slash unescaped. A member given twice keeps its first place, with its last value.
class Line {
 public:
  explicit Line(std::string_view op);
  Line(const Line& other);
  ~Line();
  Line& operator=(const Line&) = delete;
  Line& text(std::string_view key, std::string_view value);
  Line& number(std::string_view key, std::int64_t value);
  Line& flag(std::string_view key, bool value);
  // A list or an object, written in the order it holds (texts, flags and whole numbers in it).
  Line& value(std::string_view key, Json value);
  // Appends the line to the journal (nothing when it is off).
  void record() const;

 private:
  std::unique_ptr<Json> line_;
};

// Test capture: while active, lines go to memory instead of the trace file.
void startCapture();
std::vector<std::string> stopCapture();

}  // namespace platform::journal
