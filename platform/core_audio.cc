#include "platform/core_audio.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/audio_cycles.h"
#include "platform/desktop.h"

namespace platform::core_audio {

struct OpaqueString {
  std::string text;
};

namespace {

using audio::AudioDesktop;

struct Tap {
  ObjectID process;
  std::string uuid;
};
struct Aggregate {
  ObjectID tap;
  std::map<IOProcID, IOBlock> procs;
  std::unique_ptr<audio::CycleThread> cycles;
};

// What the calls have changed on the desktop. It belongs to one world: a test that installs
// another starts afresh.
struct Runtime {
  const World* world = nullptr;
  std::uint64_t instance = 0;  // of the world's audio desktop
  std::optional<ObjectID> defaultInput;
  ObjectID nextObject = 0;
  IOProcID nextProc = 1;
  std::map<ObjectID, Tap> taps;
  std::map<ObjectID, Aggregate> aggregates;
};

// Recursive: a program that fails inside a call (no memory for the sound a device start loads)
// tears its tap down on that thread before it ends, while the call still holds the lock.
std::recursive_mutex& lock() {
  static std::recursive_mutex m;
  return m;
}

// Under lock().
Runtime& runtime() {
  static Runtime r;
  World& world = currentWorld();
  if (r.world != &world || r.instance != world.audio.instance) {
    for (auto& [id, a] : r.aggregates)
      if (a.cycles) a.cycles->stop();
    r = Runtime{};
    r.world = &world;
    r.instance = world.audio.instance;
    r.defaultInput = world.audio.defaultInputDevice;
    ObjectID highest = 100;
    for (const auto& p : world.audio.processes) highest = std::max(highest, p.object);
    for (const auto& d : world.audio.devices) highest = std::max(highest, d.id);
    r.nextObject = highest + 1;
  }
  return r;
}

const AudioDesktop& desktop() { return currentWorld().audio; }

std::optional<Status> failure(ObjectID object, std::uint32_t selector) {
  const std::string code = fourCCText(selector);
  if (auto f = desktop().failure(std::to_string(object) + "/" + code)) return f;
  return desktop().failure(code);
}

// One property's value as bytes, or the status of its failure.
struct Answer {
  Status status = 0;
  std::vector<unsigned char> bytes;
  std::optional<std::string> text;  // a StringRef value
};

template <typename T>
Answer bytesOf(const T& value) {
  Answer a;
  a.bytes.resize(sizeof(T));
  std::memcpy(a.bytes.data(), &value, sizeof(T));
  return a;
}

Answer ids(const std::vector<ObjectID>& list) {
  Answer a;
  a.bytes.resize(list.size() * sizeof(ObjectID));
  if (!list.empty()) std::memcpy(a.bytes.data(), list.data(), a.bytes.size());
  return a;
}

Answer text(const std::optional<std::string>& t) {
  if (!t) return Answer{kUnknownPropertyError, {}, {}};
  Answer a;
  a.bytes.resize(sizeof(StringRef));
  a.text = *t;
  return a;
}

Answer fail(Status s) { return Answer{s, {}, {}}; }

Answer answer(Runtime& rt, ObjectID object, std::uint32_t selector, std::uint32_t qualifierSize,
              const void* qualifier) {
  if (auto f = failure(object, selector)) return fail(*f);
  const AudioDesktop& d = desktop();
  if (object == kSystemObject) {
    switch (selector) {
      case kProcessObjectList: {
        std::vector<ObjectID> list;
        for (const auto& p : d.processes) list.push_back(p.object);
        return ids(list);
      }
      case kTranslatePIDToProcessObject: {
        if (qualifierSize != sizeof(std::int32_t) || !qualifier) return fail(kBadPropertySizeError);
        std::int32_t pid;
        std::memcpy(&pid, qualifier, sizeof pid);
        ObjectID found = kUnknownObject;
        for (const auto& p : d.processes)
          if (p.pid == pid) {
            found = p.object;
            break;
          }
        return bytesOf(found);
      }
      case kDefaultSystemOutputDevice:
        if (!d.defaultSystemOutputDevice) return fail(kUnknownPropertyError);
        return bytesOf(*d.defaultSystemOutputDevice);
      case kDefaultInputDevice:
        if (!rt.defaultInput) return fail(kUnknownPropertyError);
        return bytesOf(*rt.defaultInput);
      case kDevices: {
        std::vector<ObjectID> list;
        for (const auto& dev : d.devices) list.push_back(dev.id);
        return ids(list);
      }
      default:
        return fail(kUnknownPropertyError);
    }
  }
  if (const audio::Process* p = d.findProcess(object)) {
    switch (selector) {
      case kProcessPID:
        return bytesOf(p->pid);
      case kProcessBundleID:
        return text(p->bundleIdentifier);
      case kProcessIsRunning:
        return bytesOf(p->running);
      default:
        return fail(kUnknownPropertyError);
    }
  }
  if (const audio::Device* dev = d.findDevice(object)) {
    switch (selector) {
      case kDeviceUID:
        return text(dev->uid);
      case kObjectName:
        return text(dev->name);
      case kNominalSampleRate:
        if (!dev->nominalSampleRate) return fail(kUnknownPropertyError);
        return bytesOf(*dev->nominalSampleRate);
      case kTransportType:
        return bytesOf(dev->builtIn ? fourCC("bltn") : fourCC("usb "));
      default:
        return fail(kUnknownPropertyError);
    }
  }
  if (rt.taps.count(object)) {
    if (selector != kTapFormat) return fail(kUnknownPropertyError);
    StreamDescription s;
    s.sampleRate = d.tap.sampleRate;
    s.formatID = kFormatLinearPCM;
    s.formatFlags = kFormatFlagIsFloat | kFormatFlagIsPacked | kFormatFlagIsNonInterleaved;
    s.bytesPerPacket = 4;
    s.framesPerPacket = 1;
    s.bytesPerFrame = 4;
    s.channelsPerFrame = d.tap.channels;
    s.bitsPerChannel = 32;
    return bytesOf(s);
  }
  return fail(kBadObjectError);
}

// A dictionary has no order of its own: the journal gives its keys sorted, as the library's plain
// objects keep them (a key given twice counts once, with its last value).
nlohmann::json plistJson(const Plist& plist) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : plist) {
    switch (value.kind) {
      case PlistValue::Kind::text:
        out[key] = value.text;
        break;
      case PlistValue::Kind::boolean:
        out[key] = value.boolean;
        break;
      case PlistValue::Kind::list: {
        nlohmann::json list = nlohmann::json::array();
        for (const Plist& p : value.list) list.push_back(plistJson(p));
        out[key] = std::move(list);
        break;
      }
    }
  }
  return out;
}

const PlistValue* find(const Plist& plist, std::string_view key) {
  for (const auto& [k, v] : plist)
    if (k == key) return &v;
  return nullptr;
}

bool isOutputDeviceUID(const std::string& uid) {
  for (const auto& dev : desktop().devices)
    if (!dev.input && dev.uid == uid) return true;
  return false;
}

}  // namespace

std::string fourCCText(std::uint32_t code) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
  return s;
}

StringRef makeString(std::string t) { return new OpaqueString{std::move(t)}; }
std::string stringText(StringRef ref) { return ref ? ref->text : std::string(); }
void releaseString(StringRef ref) { delete ref; }

Status getPropertyDataSize(ObjectID object, const PropertyAddress& address, std::uint32_t qualifierSize,
                           const void* qualifier, std::uint32_t* dataSize) {
  std::lock_guard<std::recursive_mutex> guard(lock());
  journal::Line("getPropertySize").number("object", object).text("selector", fourCCText(address.selector)).record();
  Answer a = answer(runtime(), object, address.selector, qualifierSize, qualifier);
  if (a.status == 0) *dataSize = static_cast<std::uint32_t>(a.bytes.size());
  return a.status;
}

Status getPropertyData(ObjectID object, const PropertyAddress& address, std::uint32_t qualifierSize,
                       const void* qualifier, std::uint32_t* ioDataSize, void* data) {
  std::lock_guard<std::recursive_mutex> guard(lock());
  journal::Line("getProperty").number("object", object).text("selector", fourCCText(address.selector)).record();
  Answer a = answer(runtime(), object, address.selector, qualifierSize, qualifier);
  if (a.status != 0) return a.status;
  if (a.text) {
    if (*ioDataSize < sizeof(StringRef)) return kBadPropertySizeError;
    // The caller's reference is replaced by a new one that it owns.
    StringRef ref = makeString(*a.text);
    std::memcpy(data, &ref, sizeof ref);
    *ioDataSize = sizeof(StringRef);
    return 0;
  }
  // Lists give as many whole entries as fit; fixed-size values need their size.
  const bool list = address.selector == kProcessObjectList || address.selector == kDevices;
  if (list) {
    const std::uint32_t n = std::min<std::uint32_t>(*ioDataSize / 4 * 4, static_cast<std::uint32_t>(a.bytes.size()));
    if (n) std::memcpy(data, a.bytes.data(), n);
    *ioDataSize = n;
    return 0;
  }
  if (*ioDataSize < a.bytes.size()) return kBadPropertySizeError;
  std::memcpy(data, a.bytes.data(), a.bytes.size());
  *ioDataSize = static_cast<std::uint32_t>(a.bytes.size());
  return 0;
}

Status setPropertyData(ObjectID object, const PropertyAddress& address, std::uint32_t, const void*,
                       std::uint32_t dataSize, const void* data) {
  std::lock_guard<std::recursive_mutex> guard(lock());
  Runtime& rt = runtime();
  if (object == kSystemObject && address.selector == kDefaultInputDevice && dataSize == sizeof(ObjectID)) {
    ObjectID device;
    std::memcpy(&device, data, sizeof device);
    journal::Line("setDefaultInputDevice").number("device", device).record();
    if (auto f = desktop().failure("setDefaultInputDevice")) return *f;
    if (auto f = failure(object, address.selector)) return *f;
    const audio::Device* d = desktop().findDevice(device);
    if (!d || !d->input) return kIllegalOperationError;
    rt.defaultInput = device;
    return 0;
  }
  journal::Line("setProperty").number("object", object).text("selector", fourCCText(address.selector)).record();
  return kUnknownPropertyError;
}

Status createProcessTap(const TapDescription& description, ObjectID* tap) {
  std::lock_guard<std::recursive_mutex> guard(lock());
  Runtime& rt = runtime();
  if (journal::enabled()) {
    journal::Json processes = journal::Json::array();
    for (ObjectID p : description.processes) processes.push_back(p);
    journal::Line("createProcessTap")
        .value("processes", std::move(processes))
        .flag("mono", description.monoMixdown)
        .number("muteBehavior", description.muteBehavior)
        .text("uuid", description.uuid)
        .record();
  }
  if (auto f = desktop().failure("createProcessTap")) return *f;
  if (description.processes.size() != 1 || !desktop().findProcess(description.processes[0]) || description.uuid.empty())
    return kIllegalOperationError;
  *tap = rt.nextObject++;
  rt.taps[*tap] = Tap{description.processes[0], description.uuid};
  return 0;
}

Status destroyProcessTap(ObjectID tap) {
  std::lock_guard<std::recursive_mutex> guard(lock());
  journal::Line("destroyProcessTap").number("tap", tap).record();
  return runtime().taps.erase(tap) ? 0 : kBadObjectError;
}

Status createAggregateDevice(const Plist& description, ObjectID* device) {
  std::lock_guard<std::recursive_mutex> guard(lock());
  Runtime& rt = runtime();
  if (journal::enabled()) journal::Line("createAggregateDevice").value("description", plistJson(description)).record();
  if (auto f = desktop().failure("createAggregateDevice")) return *f;
  // The stand-in accepts what the platform would: a main device that is an output device, and
  // one tap that exists.
  const PlistValue* master = find(description, "master");
  const PlistValue* taps = find(description, "taps");
  if (!master || master->kind != PlistValue::Kind::text || !isOutputDeviceUID(master->text) || !taps ||
      taps->kind != PlistValue::Kind::list || taps->list.size() != 1)
    return kIllegalOperationError;
  const PlistValue* tapUID = find(taps->list[0], "uid");
  ObjectID tap = kUnknownObject;
  for (const auto& [id, t] : rt.taps)
    if (tapUID && tapUID->text == t.uuid) tap = id;
  if (tap == kUnknownObject) return kIllegalOperationError;
  *device = rt.nextObject++;
  rt.aggregates[*device].tap = tap;
  return 0;
}

Status destroyAggregateDevice(ObjectID device) {
  std::unique_ptr<audio::CycleThread> cycles;
  {
    std::lock_guard<std::recursive_mutex> guard(lock());
    journal::Line("destroyAggregateDevice").number("device", device).record();
    auto it = runtime().aggregates.find(device);
    if (it == runtime().aggregates.end()) return kBadObjectError;
    cycles = std::move(it->second.cycles);
    runtime().aggregates.erase(it);
  }
  return 0;
}

Status createIOProcIDWithBlock(IOProcID* proc, ObjectID device, const std::string& queueLabel, IOBlock block) {
  std::lock_guard<std::recursive_mutex> guard(lock());
  Runtime& rt = runtime();
  journal::Line("createIOProc").number("device", device).text("queue", queueLabel).record();
  if (auto f = desktop().failure("createIOProc")) return *f;
  auto it = rt.aggregates.find(device);
  if (it == rt.aggregates.end()) return kBadObjectError;
  *proc = rt.nextProc++;
  it->second.procs[*proc] = std::move(block);
  return 0;
}

Status destroyIOProcID(ObjectID device, IOProcID proc) {
  std::lock_guard<std::recursive_mutex> guard(lock());
  journal::Line("destroyIOProc").number("device", device).record();
  auto it = runtime().aggregates.find(device);
  if (it == runtime().aggregates.end() || !it->second.procs.erase(proc)) return kBadObjectError;
  return 0;
}

Status deviceStart(ObjectID device, IOProcID proc) {
  std::lock_guard<std::recursive_mutex> guard(lock());
  Runtime& rt = runtime();
  journal::Line("deviceStart").number("device", device).record();
  if (auto f = desktop().failure("deviceStart")) return *f;
  auto it = rt.aggregates.find(device);
  if (it == rt.aggregates.end() || !it->second.procs.count(proc)) return kBadObjectError;
  Aggregate& a = it->second;
  if (a.cycles) return 0;
  const audio::TapFormat format = desktop().tap;
  const audio::Process* process = desktop().findProcess(rt.taps.at(a.tap).process);
  if (!(format.sampleRate > 0) || format.channels == 0) return kIllegalOperationError;
  // Reused every cycle, as the platform's are.
  auto buffers =
      std::make_shared<std::vector<std::vector<float>>>(format.channels, std::vector<float>(format.framesPerCycle));
  a.cycles = std::make_unique<audio::CycleThread>();
  IOBlock block = a.procs[proc];
  const audio::Sound sound = process ? process->plays.playing() : audio::Sound{};
  a.cycles->start(format.framesPerCycle / format.sampleRate, [format, sound, block, buffers](std::uint64_t k) {
    AudioBufferList list;
    for (std::uint32_t c = 0; c < format.channels; ++c) {
      std::vector<float>& b = (*buffers)[c];
      const std::uint64_t first = k * format.framesPerCycle;
      for (std::uint32_t f = 0; f < format.framesPerCycle; ++f) b[f] = sound.sample(first + f, c, format.sampleRate);
      list.buffers.push_back(AudioBuffer{1, static_cast<std::uint32_t>(b.size() * sizeof(float)), b.data()});
    }
    block(list);
  });
  return 0;
}

Status deviceStop(ObjectID device, IOProcID) {
  std::unique_ptr<audio::CycleThread> cycles;
  {
    std::lock_guard<std::recursive_mutex> guard(lock());
    journal::Line("deviceStop").number("device", device).record();
    auto it = runtime().aggregates.find(device);
    if (it == runtime().aggregates.end()) return kBadObjectError;
    cycles = std::move(it->second.cycles);
  }
  // Joined outside the lock: a cycle in progress may be reading a property.
  if (cycles) cycles->stop();
  return 0;
}

std::string newUUID() {
  static std::mutex m;
  static std::mt19937_64 random{std::random_device{}()};
  std::lock_guard<std::mutex> guard(m);
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
    unsigned digit = static_cast<unsigned>(random() & 0xF);
    if (i == 12) digit = 4;                // version 4
    if (i == 16) digit = 8 | (digit & 3);  // variant
    out += hex[digit];
  }
  return out;
}

int procName(int pid, char* buffer, std::uint32_t size) {
  std::lock_guard<std::recursive_mutex> guard(lock());
  journal::Line("procName").number("pid", pid).record();
  if (size == 0) return 0;
  for (const auto& p : desktop().processes) {
    if (p.pid != pid || !p.name) continue;
    const std::size_t n = std::min<std::size_t>(p.name->size(), size - 1);
    std::memcpy(buffer, p.name->data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
  }
  return 0;
}

}  // namespace platform::core_audio

namespace platform::audio {

Input defaultInput() {
  std::lock_guard<std::recursive_mutex> guard(core_audio::lock());
  Input in;
  const auto& rt = core_audio::runtime();
  if (!rt.defaultInput) return in;
  if (const Device* d = currentWorld().audio.findDevice(*rt.defaultInput)) {
    in.sound = d->hears;
    in.nominalSampleRate = d->nominalSampleRate;
    in.channels = d->channels;
  }
  return in;
}

}  // namespace platform::audio
