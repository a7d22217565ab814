// CoreAudio seam: audio objects and their properties (process objects, devices, the default
// devices), process taps, private aggregate devices and their I/O procedures. Statuses are the
// platform's 32-bit codes, 0 for success.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::core_audio {

using ObjectID = std::uint32_t;
using Status = std::int32_t;

constexpr ObjectID kSystemObject = 1;
constexpr ObjectID kUnknownObject = 0;

// A four-character code as the platform packs it: the big-endian value of its ASCII letters.
constexpr std::uint32_t fourCC(const char (&code)[5]) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}
std::string fourCCText(std::uint32_t code);

constexpr std::uint32_t kScopeGlobal = fourCC("glob");
constexpr std::uint32_t kElementMain = 0;

// Selectors the stand-in answers.
constexpr std::uint32_t kProcessObjectList = fourCC("prs#");            // system: ObjectID[]
constexpr std::uint32_t kTranslatePIDToProcessObject = fourCC("id2p");  // system, pid qualifier: ObjectID
constexpr std::uint32_t kDefaultSystemOutputDevice = fourCC("sOut");    // system: ObjectID
constexpr std::uint32_t kDefaultInputDevice = fourCC("dIn ");           // system: ObjectID, read and written
constexpr std::uint32_t kDevices = fourCC("dev#");                      // system: ObjectID[]
constexpr std::uint32_t kProcessPID = fourCC("ppid");                   // process: int32
constexpr std::uint32_t kProcessBundleID = fourCC("pbid");              // process: StringRef
constexpr std::uint32_t kProcessIsRunning = fourCC("pir?");             // process: uint32
constexpr std::uint32_t kDeviceUID = fourCC("uid ");                    // device: StringRef
constexpr std::uint32_t kObjectName = fourCC("lnam");                   // device: StringRef
constexpr std::uint32_t kNominalSampleRate = fourCC("nsrt");            // device: double
constexpr std::uint32_t kTransportType = fourCC("tran");                // device: uint32 ('bltn' built in)
constexpr std::uint32_t kTapFormat = fourCC("tfmt");                    // tap: StreamDescription

// Statuses the stand-in answers on its own.
constexpr Status kUnknownPropertyError = static_cast<Status>(fourCC("who?"));
constexpr Status kBadObjectError = static_cast<Status>(fourCC("!obj"));
constexpr Status kBadPropertySizeError = static_cast<Status>(fourCC("!siz"));
constexpr Status kIllegalOperationError = static_cast<Status>(fourCC("nope"));

struct PropertyAddress {
  std::uint32_t selector;
  std::uint32_t scope = kScopeGlobal;
  std::uint32_t element = kElementMain;
};

// A text value handed out by a property read; the reader owns it and releases it.
struct OpaqueString;
using StringRef = OpaqueString*;
StringRef makeString(std::string text);  // a reference holding `text` (the "empty string" to read into)
std::string stringText(StringRef ref);
void releaseString(StringRef ref);

// The 40-byte stream format record.
struct StreamDescription {
  double sampleRate = 0;
  std::uint32_t formatID = 0;
  std::uint32_t formatFlags = 0;
  std::uint32_t bytesPerPacket = 0;
  std::uint32_t framesPerPacket = 0;
  std::uint32_t bytesPerFrame = 0;
  std::uint32_t channelsPerFrame = 0;
  std::uint32_t bitsPerChannel = 0;
  std::uint32_t reserved = 0;
};
static_assert(sizeof(StreamDescription) == 40);
constexpr std::uint32_t kFormatLinearPCM = fourCC("lpcm");
constexpr std::uint32_t kFormatFlagIsFloat = 1;
constexpr std::uint32_t kFormatFlagIsPacked = 8;
constexpr std::uint32_t kFormatFlagIsNonInterleaved = 32;

Status getPropertyDataSize(ObjectID object, const PropertyAddress& address, std::uint32_t qualifierSize,
                           const void* qualifier, std::uint32_t* dataSize);
Status getPropertyData(ObjectID object, const PropertyAddress& address, std::uint32_t qualifierSize,
                       const void* qualifier, std::uint32_t* ioDataSize, void* data);
Status setPropertyData(ObjectID object, const PropertyAddress& address, std::uint32_t qualifierSize,
                       const void* qualifier, std::uint32_t dataSize, const void* data);

// One buffer of an I/O cycle: `channels` interleaved channels of 32-bit floats.
struct AudioBuffer {
  std::uint32_t numberChannels = 0;
  std::uint32_t dataByteSize = 0;
  void* data = nullptr;
};
struct AudioBufferList {
  std::vector<AudioBuffer> buffers;
};

// A process tap's description.
struct TapDescription {
  std::vector<ObjectID> processes;
  bool monoMixdown = true;
  std::string uuid;      // the text form of its UUID
  int muteBehavior = 0;  // 0: the process goes on playing to its own output
};
Status createProcessTap(const TapDescription& description, ObjectID* tap);
Status destroyProcessTap(ObjectID tap);

// An aggregate device's description, a property list: texts, booleans and arrays of
// dictionaries, in the platform's own keys ("name", "uid", "master", "private", "stacked",
// "tapautostart", "subdevices", "taps").
struct PlistValue;
using Plist = std::vector<std::pair<std::string, PlistValue>>;
struct PlistValue {
  enum class Kind { text, boolean, list } kind = Kind::text;
  std::string text;
  bool boolean = false;
  std::vector<Plist> list;

  static PlistValue of(std::string t) { return {Kind::text, std::move(t), false, {}}; }
  static PlistValue of(bool b) { return {Kind::boolean, {}, b, {}}; }
  static PlistValue of(std::vector<Plist> l) { return {Kind::list, {}, false, std::move(l)}; }
};
Status createAggregateDevice(const Plist& description, ObjectID* device);
Status destroyAggregateDevice(ObjectID device);

// The I/O block: called once per cycle with the input buffer list, on the stand-in's I/O thread,
// which stands for the dispatch queue the program gives (its label is only recorded). The
// buffers belong to the platform and are reused for the next cycle.
using IOProcID = std::uint32_t;
using IOBlock = std::function<void(const AudioBufferList& input)>;
Status createIOProcIDWithBlock(IOProcID* proc, ObjectID device, const std::string& queueLabel, IOBlock block);
Status destroyIOProcID(ObjectID device, IOProcID proc);
// Starts the cycles: the tap's audio at the tap's rate, paced in real time divided by the
// world's time scale.
Status deviceStart(ObjectID device, IOProcID proc);
// Stops them; no block runs once this returns.
Status deviceStop(ObjectID device, IOProcID proc);

// A fresh UUID in the platform's text form (36 characters, upper-case hexadecimal).
std::string newUUID();

// The kernel's short name of a process (proc_name): writes at most `size` bytes including the
// terminating NUL and returns the length, or 0 when there is no such process.
int procName(int pid, char* buffer, std::uint32_t size);

}  // namespace platform::core_audio
