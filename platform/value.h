// Values of the simulated desktop's accessibility attributes, the element handle, and the other
// plain types the seams and the world share.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

struct Node;
// Handle of one accessibility element (an application, a window or any node). A handle stays
// valid while its world is kept (see platform::WorldHold in desktop.h); two handles of the same
// element compare equal.
using ElementRef = const Node*;

struct Url {
  std::string absoluteString;
};
// Kinds the readers never take text from; kept so that a wrong-kind value can be told apart
// from a missing one inside the platform (the accessors treat both as absent).
struct AttributedString {
  std::string text;
};
struct Range {};

class Value;
using Array = std::vector<Value>;

// An attribute value. Values never change once made, so an array is shared between copies, as
// the platform shares its immutable values: a read of a large list copies no members.
class Value {
 public:
  using Storage =
      std::variant<std::string, double, bool, Url, ElementRef, std::shared_ptr<Array>, AttributedString, Range>;

  Value() = default;
  template <typename T>
  explicit Value(T v) : storage_(std::move(v)) {}
  explicit Value(Array members) : storage_(std::make_shared<Array>(std::move(members))) {}
  Value(const Value&) = default;
  Value(Value&&) noexcept = default;
  Value& operator=(const Value&) = default;
  Value& operator=(Value&&) noexcept = default;
  ~Value() {
    auto* shared = std::get_if<std::shared_ptr<Array>>(&storage_);
    if (shared && shared->use_count() == 1) releaseArray();
  }

  const std::string* string() const { return std::get_if<std::string>(&storage_); }
  const double* number() const { return std::get_if<double>(&storage_); }
  const bool* boolean() const { return std::get_if<bool>(&storage_); }
  const Url* url() const { return std::get_if<Url>(&storage_); }
  const ElementRef* element() const { return std::get_if<ElementRef>(&storage_); }
  const Array* array() const {
    auto* shared = std::get_if<std::shared_ptr<Array>>(&storage_);
    return shared ? shared->get() : nullptr;
  }
  bool isAttributedString() const { return std::holds_alternative<AttributedString>(storage_); }
  bool isRange() const { return std::holds_alternative<Range>(storage_); }

 private:
  // Frees this value's array, which nothing else holds; arrays nested in it that nothing else
  // holds either are taken apart with a list instead of recursion, so any depth of nesting is
  // released without exhausting the stack.
  void releaseArray() noexcept;

  Storage storage_;
};

namespace ax {

// Result codes of attribute reads and writes; success is 0 as on the real platform.
enum class Error {
  success = 0,
  failure,
  illegalArgument,
  invalidUIElement,
  cannotComplete,
  attributeUnsupported,
  noValue,
  notImplemented,
  apiDisabled,
};

}  // namespace ax

namespace workspace {

struct RunningApplication {
  int pid = 0;
  std::optional<std::string> bundleIdentifier;
  std::optional<std::string> localizedName;
};

}  // namespace workspace

namespace window_list {

// A member value of a window's description. The window server's descriptions hold numbers, texts
// and Booleans; any member may be missing, or of a kind the reader does not expect (`Other`: a
// list, a dictionary, a null).
struct Other {
  bool operator==(const Other&) const = default;
};
using InfoValue = std::variant<double, std::string, bool, Other>;

// One window's description: its members ("kCGWindowOwnerPID", "kCGWindowName", ...) in the
// order the window server gives them.
struct WindowInfo {
  std::vector<std::pair<std::string, InfoValue>> members;

  const InfoValue* find(std::string_view key) const {
    for (const auto& [name, value] : members)
      if (name == key) return &value;
    return nullptr;
  }
};

}  // namespace window_list

namespace authorization {

enum class Service { microphone, speechRecognition };
enum class Status { notDetermined, restricted, denied, authorized };

// One permission as the world gives it: its status now, and what the user answers when asked
// while it is not determined.
struct Permission {
  Status status = Status::authorized;
  Status answer = Status::authorized;
};

// The permissions of the world's "authorization" section.
struct Permissions {
  Permission microphone;
  Permission speechRecognition;
};

}  // namespace authorization

namespace privacy_consent {

// Which privacy-consent framework the system holds: the whole framework, none at all, or one
// that lacks one of its two functions.
enum class Framework { installed, missing, withoutPreflight, withoutRequest };

// One service of the consent store: what a preflight gives now (0 granted, 1 denied, anything
// else undetermined) and what the user answers when a request asks while it is undetermined.
struct ServiceConsent {
  std::int32_t preflight = 0;
  bool answer = true;
};

// The world's "privacyConsent" section: the framework the system holds and the consent store, by
// service identifier.
struct Consent {
  Framework framework = Framework::installed;
  std::map<std::string, ServiceConsent, std::less<>> services;
};

}  // namespace privacy_consent

}  // namespace platform
