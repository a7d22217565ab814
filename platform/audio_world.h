// The audio part of the simulated desktop, as the world file's "audio" and "speech" sections give
// it: audio client processes and what they play, audio devices and what the microphones hear,
// the tap's stream format, the voice-processing unit and the engine, failures of single platform
// calls, and the speech recogniser's script.
//
// Each number has a range that the loader keeps to (README.md): none of them can make the
// stand-ins allocate without bound or overflow a period of time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::audio {

using Channels = std::vector<std::vector<float>>;  // one list of samples per channel

// A WAV file that a sound plays: looked at when the world loads (a regular file that starts as a
// RIFF/WAVE file), read only when a program starts to play it, so that a world that names a
// large one costs the other programs nothing.
class Recording {
 public:
  // `place` names the file's member in the world for messages ("w.json: at /audio/...").
  Recording(std::string path, std::string place) : path_(std::move(path)), place_(std::move(place)) {}

  // Why the file cannot be a recording, or empty; a cheap look at the file, not its samples.
  static std::string check(const std::string& path);

  // The samples, read on the first call. A file that can no longer be read, or whose samples are
  // not 16-bit integers or 32-bit floats, ends the process as a malformed world does (status 70,
  // the file and the place).
  std::shared_ptr<const Channels> samples() const;

 private:
  std::string path_, place_;
  mutable std::mutex mutex_;
  mutable std::shared_ptr<const Channels> samples_;
};

// What a process plays or a microphone hears. Samples are floats in -1 to 1 per channel; a
// channel the sound lacks carries its last channel.
struct Sound {
  enum class Kind { silence, tone, samples };
  Kind kind = Kind::silence;
  double frequency = 0;  // tone, Hz
  double amplitude = 0;  // tone, 0 to 1
  double seconds = -1;   // tone: how long it plays (then silence); negative: for ever
  // samples: the file, and once the sound plays (playing()) its samples, all lists of one
  // length, played at the rate of whoever takes them; then silence.
  std::shared_ptr<const Recording> recording;
  std::shared_ptr<const Channels> channels;

  // The sound as it starts to play: a recording is read now, on the caller's thread.
  Sound playing() const;
  float sample(std::uint64_t frame, std::uint32_t channel, double rate) const;
};

struct Process {
  std::uint32_t object = 0;
  std::int32_t pid = 0;
  std::optional<std::string> name;              // the kernel's short name of the pid
  std::optional<std::string> bundleIdentifier;  // none: the read fails
  std::uint32_t running = 0;                    // the raw "is running" value (1: running)
  Sound plays;
};

struct Device {
  std::uint32_t id = 0;
  std::optional<std::string> uid;
  std::optional<std::string> name;
  std::optional<double> nominalSampleRate;
  bool input = false;
  bool builtIn = false;
  std::uint32_t channels = 1;  // input channels, for the engine's input format
  Sound hears;
};

struct TapFormat {
  double sampleRate = 48000;
  std::uint32_t channels = 1;
  std::uint32_t framesPerCycle = 512;
};

// The voice-processing I/O unit: the step that fails (none: every step succeeds) and its status.
struct VoiceProcessing {
  std::string fail;  // "find", "new", "enableInput", "enableOutput", "ducking", "inputFormat",
                     // "outputFormat", "inputCallback", "initialize", "start", "render"
  std::int32_t status = -50;
  std::uint32_t framesPerCycle = 512;
};

struct Engine {
  std::optional<double> sampleRate;       // none: the default input device's nominal rate
  std::optional<std::uint32_t> channels;  // none: the default input device's channels
  std::optional<std::string> startError;  // the engine does not start, with this description
};

struct ScriptEntry {
  double after = 0;  // seconds of audio the recogniser has been given
  std::optional<std::string> text;
  bool isFinal = false;
  std::optional<std::string> error;
  std::optional<bool> available;  // the recogniser's availability changes
};

struct Speech {
  std::vector<std::string> locales{"en-US"};  // the first is the user's own language
  bool available = true;
  std::vector<ScriptEntry> script;
};

struct AudioDesktop {
  std::vector<Process> processes;
  std::vector<Device> devices;
  std::optional<std::uint32_t> defaultSystemOutputDevice;
  std::optional<std::uint32_t> defaultInputDevice;
  TapFormat tap;
  VoiceProcessing voiceProcessing;
  Engine engine;
  // Failing platform calls: a property ("prs#", or "<object>/<selector>" for one object) or an
  // operation ("createProcessTap", ..., "setDefaultInputDevice": writing the default input
  // device, its reads untouched), each with the status it answers.
  std::map<std::string, std::int32_t> failures;
  // Tells one loaded desktop from another, also when a new world lands where an old one was.
  std::uint64_t instance = newInstance();

  static std::uint64_t newInstance();

  const Process* findProcess(std::uint32_t object) const;
  const Device* findDevice(std::uint32_t id) const;
  std::optional<std::int32_t> failure(const std::string& key) const;
};

}  // namespace platform::audio
