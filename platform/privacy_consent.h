// Privacy-consent seam: the system's store of what the user allowed, per privacy service (the
// audio-capture permission among them), and the framework that holds it.
//
// The framework is a shared library that programs open by its system path with the dynamic
// loader, looking its functions up by name. The simulated system keeps its libraries in the build
// tree: frameworkLoadPath gives the path at which the loader finds what the system installs at a
// system path (README.md, "Privacy consent"). The framework's functions answer from the store
// below.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The object kinds the platform's framework functions take.
namespace cf {

// An immutable string object, made by the caller from UTF-8 and owned by it.
class String {
 public:
  explicit String(std::string_view utf8) : text_(utf8) {}
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};
using StringRef = const String*;

// An options dictionary; the programs pass none (null).
struct Dictionary;
using DictionaryRef = const Dictionary*;

// A completion block that takes one boolean. The framework copies it and calls it once, on a
// thread of its own, as invoke(context, value).
struct BooleanBlock {
  void (*invoke)(void* context, bool value);
  void* context;
};

}  // namespace cf

namespace privacy_consent {

// The path the dynamic loader is to open for the library the system installs at `systemPath`.
// A path the simulated system does not hold (the whole framework, when the world says it is
// missing) comes back unchanged, so that the loader's error names the path that was asked for.
std::string frameworkLoadPath(std::string_view systemPath);

// What the store holds for the service now: 0 granted, 1 denied, any other value undetermined.
// Asks the user nothing.
std::int32_t preflight(std::string_view service);

// Asks for the service. While it is undetermined the user is asked, and the answer then stands;
// a decided service answers at once. The completion gets the answer (true: granted) once, on a
// thread of the framework's own.
void request(std::string_view service, std::function<void(bool)> completion);

}  // namespace privacy_consent

}  // namespace platform
