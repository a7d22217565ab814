// The audio section of the world file: "audio" (processes, devices, the tap, the voice-processing
// unit, the engine, failing calls), and the sounds they play. A WAV file named there is relative
// to the world file's folder; it is looked at when the world loads and read when a program plays
// it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/desktop.h"
#include "platform/world_section.h"

namespace platform {

namespace audio {

namespace {

std::uint32_t le(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// An open WAV file: a regular file (a pipe or a device could give bytes without end or wait for
// ever), or why it is none.
struct WavFile {
  int fd = -1;
  off_t size = 0;
  std::string why;

  explicit WavFile(const std::string& path) {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd < 0)
      why = "cannot open " + path + ": " + std::strerror(errno);
    else if (fstat(fd, &info) != 0)
      why = "cannot open " + path + ": " + std::strerror(errno);
    else if (S_ISDIR(info.st_mode))
      why = path + " is a directory";
    else if (!S_ISREG(info.st_mode))
      why = path + " is not a regular file";
    else
      size = info.st_size;
  }
  ~WavFile() {
    if (fd >= 0) close(fd);
  }
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;

  // Reads `count` bytes at `at` into `out`; false at a short read or an error (with why).
  bool readAt(off_t at, std::size_t count, unsigned char* out, const std::string& path) {
    std::size_t done = 0;
    while (done < count) {
      const ssize_t n = pread(fd, out + done, count - done, at + static_cast<off_t>(done));
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n == 0) {
        why = path + " is not a WAV file";
        return false;
      } else if (errno != EINTR) {
        why = "cannot read " + path + ": " + std::strerror(errno);
        return false;
      }
    }
    return true;
  }
  bool header(const std::string& path) {
    unsigned char bytes[12];
    if (!readAt(0, sizeof bytes, bytes, path)) return false;
    if (std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0) return true;
    why = path + " is not a WAV file";
    return false;
  }
};

// Reads a RIFF/WAVE file of 16-bit integer or 32-bit float samples into one list per channel.
bool readWav(const std::string& path, Channels& channels, std::string& why) {
  WavFile file(path);
  if (!file.why.empty() || !file.header(path)) {
    why = file.why;
    return false;
  }
  std::vector<unsigned char> bytes(static_cast<std::size_t>(file.size));
  if (!file.readAt(0, bytes.size(), bytes.data(), path)) {
    why = file.why;
    return false;
  }
  std::uint32_t format = 0, count = 0, bits = 0;
  const unsigned char* data = nullptr;
  std::size_t dataSize = 0;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::size_t size = le(&bytes[at + 4], 4);
    const std::size_t body = at + 8;
    if (size > bytes.size() - body) {
      why = path + ": a chunk runs past the end of the file";
      return false;
    }
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16) {
      format = le(&bytes[body], 2);
      count = le(&bytes[body + 2], 2);
      bits = le(&bytes[body + 14], 2);
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      data = &bytes[body];
      dataSize = size;
    }
    at = body + size + (size & 1);
  }
  const bool pcm16 = format == 1 && bits == 16, float32 = format == 3 && bits == 32;
  if (!data || count == 0 || !(pcm16 || float32)) {
    why = path + ": only 16-bit integer or 32-bit float samples are played";
    return false;
  }
  const std::size_t width = bits / 8, frames = dataSize / (width * count);
  channels.assign(count, std::vector<float>(frames));
  for (std::size_t f = 0; f < frames; ++f) {
    for (std::size_t c = 0; c < count; ++c) {
      const unsigned char* p = data + (f * count + c) * width;
      if (pcm16) {
        channels[c][f] = static_cast<float>(static_cast<std::int16_t>(le(p, 2))) / 32768.0f;
      } else {
        const std::uint32_t raw = le(p, 4);
        float v;
        std::memcpy(&v, &raw, 4);
        channels[c][f] = v;
      }
    }
  }
  return true;
}

}  // namespace

std::string Recording::check(const std::string& path) {
  WavFile file(path);
  if (file.why.empty()) file.header(path);
  return file.why;
}

std::shared_ptr<const Channels> Recording::samples() const {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!samples_) {
    auto channels = std::make_shared<Channels>();
    std::string why;
    if (!readWav(path_, *channels, why)) endWithDesktopFault(place_ + ": " + why);
    samples_ = std::move(channels);
  }
  return samples_;
}

Sound Sound::playing() const {
  Sound sound = *this;
  if (kind == Kind::samples && !channels) sound.channels = recording->samples();
  return sound;
}

float Sound::sample(std::uint64_t frame, std::uint32_t channel, double rate) const {
  switch (kind) {
    case Kind::silence:
      return 0;
    case Kind::tone: {
      const double t = static_cast<double>(frame) / rate;
      if (seconds >= 0 && t >= seconds) return 0;
      return static_cast<float>(amplitude * std::sin(2 * M_PI * frequency * t));
    }
    case Kind::samples: {
      if (!channels) return 0;  // not started with playing()
      const auto& all = *channels;
      const auto& list = all[std::min<std::size_t>(channel, all.size() - 1)];
      return frame < list.size() ? list[frame] : 0.0f;
    }
  }
  return 0;
}

std::uint64_t AudioDesktop::newInstance() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

const Process* AudioDesktop::findProcess(std::uint32_t object) const {
  for (const Process& p : processes)
    if (p.object == object) return &p;
  return nullptr;
}

const Device* AudioDesktop::findDevice(std::uint32_t id) const {
  for (const Device& d : devices)
    if (d.id == id) return &d;
  return nullptr;
}

std::optional<std::int32_t> AudioDesktop::failure(const std::string& key) const {
  auto it = failures.find(key);
  if (it == failures.end()) return std::nullopt;
  return it->second;
}

}  // namespace audio

namespace world_section {

namespace {

using audio::Sound;

std::string resolve(const Section& section, const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  const std::string_view source = section.source();
  const auto slash = source.rfind('/');
  if (slash == std::string_view::npos) return path;
  return std::string(source.substr(0, slash + 1)) + path;
}

// The highest sample rate of a tap, a device or the engine, in Hz: above any real device's, and
// low enough that a cycle's or a chunk's samples stay small.
constexpr double kMaxRate = 1e6;

// A device's or the engine's rate: 0, which no format takes, or 1 Hz to kMaxRate. A rate near 0
// would make a cycle period longer than the clock counts.
double rateAt(const Section& s, const Json& v, const std::string& below) {
  if (v.is_number() && v.get<double>() == 0) return 0;
  if (!v.is_number() || !(v.get<double>() >= 1) || !(v.get<double>() <= kMaxRate))
    s.fail(below, "must be 0 or a number from 1 to " + numberText(kMaxRate));
  return v.get<double>();
}

// Channels of a tap, a device or the engine: 0, which no format takes, up to more than a real
// device has, and few enough that a cycle's buffers stay small.
std::uint32_t channelsAt(const Section& s, const Json& v, const std::string& below) {
  constexpr std::uint64_t kMaxChannels = 64;
  if (!v.is_number_unsigned() || v.get<std::uint64_t>() > kMaxChannels)
    s.fail(below, "must be a whole number from 0 to " + std::to_string(kMaxChannels));
  return static_cast<std::uint32_t>(v.get<std::uint64_t>());
}

// Frames of a cycle: at least one, and few enough that a cycle's buffers stay small.
std::uint32_t framesAt(const Section& s, const Json& v, const std::string& below) {
  const auto frames = s.integer<std::uint32_t>(v, below);
  if (frames == 0 || frames > 1'000'000) s.fail(below, "must be 1 to 1000000");
  return frames;
}

// What a process plays or a microphone hears: "wav" before "tone" before "silence".
Sound soundAt(const Section& s, const Json& v, const std::string& below) {
  s.object(v, below);
  Sound sound;
  if (member(v, "wav")) {
    s.members(v, below, {{"wav", [&](const Json& wav) {
                            // Only looked at here: the samples are read when a program plays them.
                            const std::string path = resolve(s, s.text(wav, below + "/wav"));
                            if (std::string why = audio::Recording::check(path); !why.empty())
                              s.fail(below + "/wav", why);
                            sound.kind = Sound::Kind::samples;
                            sound.recording = std::make_shared<const audio::Recording>(path, s.place(below + "/wav"));
                          }}});
  } else if (member(v, "tone")) {
    sound.kind = Sound::Kind::tone;
    sound.amplitude = 0.5;
    s.members(v, below,
              {{"tone", [&](const Json& t) { sound.frequency = s.number(t, below + "/tone", 0, 1e6); }},
               {"amplitude", [&](const Json& a) { sound.amplitude = s.number(a, below + "/amplitude", 0, 1); }},
               {"seconds", [&](const Json& secs) { sound.seconds = s.number(secs, below + "/seconds", 0, 1e9); }}});
  } else if (!member(v, "silence")) {
    s.fail(below, "must give \"wav\", \"tone\" or \"silence\"");
  }
  return sound;
}

// Each member of `list` at `below`, an object, read by `read` with its place.
template <typename Read>
void forEachObject(const Section& s, const Json& list, const std::string& below, Read read) {
  if (!list.is_array()) s.fail(below, "must be an array");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string at = below + "/" + std::to_string(i);
    read(s.object(list[i], at), at);
  }
}

audio::Process processAt(const Section& s, const Json& p, const std::string& at) {
  if (!member(p, "object")) s.fail(at, "needs \"object\", the process object's id");
  if (!member(p, "pid")) s.fail(at, "needs \"pid\"");
  audio::Process process;
  s.members(
      p, at,
      {{"object", [&](const Json& v) { process.object = s.integer<std::uint32_t>(v, at + "/object"); }},
       {"pid", [&](const Json& v) { process.pid = s.integer<std::int32_t>(v, at + "/pid"); }},
       {"name", [&](const Json& v) { process.name = s.text(v, at + "/name"); }},
       {"bundleIdentifier", [&](const Json& v) { process.bundleIdentifier = s.text(v, at + "/bundleIdentifier"); }},
       {"running",
        [&](const Json& v) {
          process.running = v.is_boolean() ? (v.get<bool>() ? 1u : 0u) : s.integer<std::uint32_t>(v, at + "/running");
        }},
       {"plays", [&](const Json& v) { process.plays = soundAt(s, v, at + "/plays"); }}});
  return process;
}

audio::Device deviceAt(const Section& s, const Json& d, const std::string& at) {
  if (!member(d, "id")) s.fail(at, "needs \"id\"");
  audio::Device device;
  s.members(d, at,
            {{"id", [&](const Json& v) { device.id = s.integer<std::uint32_t>(v, at + "/id"); }},
             {"uid", [&](const Json& v) { device.uid = s.text(v, at + "/uid"); }},
             {"name", [&](const Json& v) { device.name = s.text(v, at + "/name"); }},
             {"nominalSampleRate",
              [&](const Json& v) { device.nominalSampleRate = rateAt(s, v, at + "/nominalSampleRate"); }},
             {"input", [&](const Json& v) { device.input = s.boolean(v, at + "/input"); }},
             {"builtIn", [&](const Json& v) { device.builtIn = s.boolean(v, at + "/builtIn"); }},
             {"channels", [&](const Json& v) { device.channels = channelsAt(s, v, at + "/channels"); }},
             {"hears", [&](const Json& v) { device.hears = soundAt(s, v, at + "/hears"); }}});
  return device;
}

}  // namespace

void readAudio(const Section& s, audio::AudioDesktop& out) {
  auto processes = [&](const Json& list) {
    forEachObject(s, list, "/processes",
                  [&](const Json& p, const std::string& at) { out.processes.push_back(processAt(s, p, at)); });
  };
  auto devices = [&](const Json& list) {
    forEachObject(s, list, "/devices",
                  [&](const Json& d, const std::string& at) { out.devices.push_back(deviceAt(s, d, at)); });
  };
  // Any tap rate up to the highest, also those a program cannot stream at (negative, near 0).
  auto tap = [&](const Json& t) {
    s.members(
        t, "/tap",
        {{"sampleRate",
          [&](const Json& v) { out.tap.sampleRate = s.number(v, "/tap/sampleRate", -kMaxRate, kMaxRate); }},
         {"channels", [&](const Json& v) { out.tap.channels = channelsAt(s, v, "/tap/channels"); }},
         {"framesPerCycle", [&](const Json& v) { out.tap.framesPerCycle = framesAt(s, v, "/tap/framesPerCycle"); }}});
  };
  auto voiceProcessing = [&](const Json& u) {
    audio::VoiceProcessing& vp = out.voiceProcessing;
    s.members(u, "/voiceProcessing",
              {{"fail", [&](const Json& v) { vp.fail = s.text(v, "/voiceProcessing/fail"); }},
               {"status", [&](const Json& v) { vp.status = s.integer<std::int32_t>(v, "/voiceProcessing/status"); }},
               {"framesPerCycle",
                [&](const Json& v) { vp.framesPerCycle = framesAt(s, v, "/voiceProcessing/framesPerCycle"); }}});
  };
  auto engine = [&](const Json& e) {
    s.members(e, "/engine",
              {{"sampleRate", [&](const Json& v) { out.engine.sampleRate = rateAt(s, v, "/engine/sampleRate"); }},
               {"channels", [&](const Json& v) { out.engine.channels = channelsAt(s, v, "/engine/channels"); }},
               {"startError", [&](const Json& v) { out.engine.startError = s.text(v, "/engine/startError"); }}});
  };
  auto failures = [&](const Json& f) {
    s.object(f, "/failures");
    for (auto it = f.begin(); it != f.end(); ++it)
      out.failures[it.key()] = s.integer<std::int32_t>(it.value(), "/failures/" + it.key());
  };
  s.members(s.value(), "",
            {{"processes", processes},
             {"devices", devices},
             {"defaultSystemOutputDevice",
              [&](const Json& v) {
                out.defaultSystemOutputDevice = s.integer<std::uint32_t>(v, "/defaultSystemOutputDevice");
              }},
             {"defaultInputDevice",
              [&](const Json& v) { out.defaultInputDevice = s.integer<std::uint32_t>(v, "/defaultInputDevice"); }},
             {"tap", tap},
             {"voiceProcessing", voiceProcessing},
             {"engine", engine},
             {"failures", failures}});
}

}  // namespace world_section

}  // namespace platform
