// Inside platform/ only: the loader of the world file. The file is read as a stream of JSON
// events (platform/json_stream.h), and the elements are built straight from the events with one
// explicit stack, so time and memory grow with the size of the file alone, at any depth.
//
// An element is named "e" and its position among the element objects of the file in document
// order, unless it has a "$id". Streaming meets two difficulties:
//  - Whether an object is an element is known only at its end ("$ref", "$url", "$kind" or
//    "$error" may be its last member). Every object in an element's place starts as an element;
//    when one of those members turns up, all that was made since the object began (nodes, $id
//    registrations, parent links, references, faults) is at the end of its list and is dropped.
//  - A member named twice means the last value at the first member's place, which a stream cannot
//    give without going back. Such a file is parsed into a document first and its events are
//    replayed from there (rare, and slower).
// A file whose text is not JSON is reported as such (line and column). Otherwise the faults are
// collected, since one may only show later (a "$ref" to no element, a member that turns an object
// into a value), and the one whose place comes first in the file is reported. A fault keeps the
// number of the event at its place; the JSON pointer is recovered by going through the events
// again up to that number (json_stream::pointerOf).
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/json_stream.h"
#include "platform/world.h"
#include "platform/world_section.h"

namespace platform {

// A file that names a member twice; it is read again through a parsed document.
struct RepeatedMember {};

class WorldLoader {
 public:
  using Json = json_stream::Json;

  explicit WorldLoader(World& world) : world_(world) {
    axChildren_ = intern("AXChildren");
    axWindows_ = intern("AXWindows");
    axParent_ = intern("AXParent");
  }

  // --- the parser's events; each one has the next number ---

  bool null() {
    ++seq_;
    return scalar(Scalar{Scalar::kNull});
  }
  bool boolean(bool b) {
    ++seq_;
    Scalar s{Scalar::kBoolean};
    s.b = b;
    return scalar(s);
  }
  bool number_integer(std::int64_t n) {
    ++seq_;
    Scalar s{Scalar::kInteger};
    s.i = n;
    return scalar(s);
  }
  bool number_unsigned(std::uint64_t n) {
    ++seq_;
    Scalar s{Scalar::kNatural};
    s.u = n;
    return scalar(s);
  }
  bool number_float(double d, const std::string&) {
    ++seq_;
    Scalar s{Scalar::kReal};
    s.d = d;
    return scalar(s);
  }
  bool string(std::string& text) {
    ++seq_;
    Scalar s{Scalar::kText};
    s.s = &text;
    return scalar(s);
  }
  bool binary(Json::binary_t&) {
    ++seq_;
    return scalar(Scalar{Scalar::kNull});
  }
  bool start_object(std::size_t) {
    ++seq_;
    if (++depth_ > World::kMaxNesting) return textFault_.setNesting();
    open(/*array=*/false);
    return true;
  }
  bool start_array(std::size_t) {
    ++seq_;
    if (++depth_ > World::kMaxNesting) return textFault_.setNesting();
    open(/*array=*/true);
    return true;
  }
  bool key(std::string& k);
  bool end_object() {
    ++seq_;
    --depth_;
    close(/*array=*/false);
    return true;
  }
  bool end_array() {
    ++seq_;
    --depth_;
    close(/*array=*/true);
    return true;
  }
  bool parse_error(std::size_t at, const std::string&, const Json::exception& e) { return textFault_.set(at, e); }

  // After the events: reports the first fault in the file, or completes the world.
  void finish(std::string_view text, const Json* document, std::string_view source);

 private:
  // What the next value is, in the container that holds it.
  enum class Role : std::uint8_t {
    ignored,
    section,
    applications,
    pid,
    bundleIdentifier,
    localizedName,
    appElement,
    id,
    attribute,
    member,
    ref,
    url,
    kind,
    error,
    text,
  };
  enum class Kind : std::uint8_t { document, applications, application, element, special, array, skip, section };

  struct Scalar {
    enum Type { kNull, kBoolean, kInteger, kNatural, kReal, kText } type;
    bool b = false;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0;
    std::string* s = nullptr;
  };

  // One open container. Kept small: a deep file has two per element level.
  struct Frame {
    explicit Frame(Kind k, Role inParent = Role::ignored) : kind(k), context(inParent) {}
    Kind kind;
    Role context;               // what this container is in its parent
    Role role = Role::ignored;  // of the value after the current key (objects), of every member (arrays)
    bool childList = false;     // array: the value of "AXChildren" or "AXWindows"
    std::uint32_t skipped = 0;  // skip: containers open inside the skipped one
    std::size_t start = 0;      // element: its state in elements_; array: its first member in values_;
                                // document: the section of the current member
    std::uint64_t startSeq = 0;
    std::uint64_t keySeq = 0;
  };

  // Sizes of the lists when an element object began: what to drop if it turns out not to be one.
  struct Marks {
    std::size_t nodes, ids, links, refs, faults;
  };
  struct ElementState {
    Node* node;
    std::size_t nodeIndex;
    std::size_t attrStart;  // its first attribute in scratch_
    Marks marks;
    std::uint64_t textSeq = 0;  // the member "text", should the object be an attributed string
    bool listed = false;        // a member of a child list, so it will likely get a parent
    bool sawId = false;
    bool sawParent = false;
    std::unique_ptr<std::unordered_set<const char*>> names;  // with many attributes
  };

  // A fault of the applications or their element trees. Its place is the event of the member or
  // value it names (a member that is missing: the object that lacks it); the first place in the
  // file is reported.
  struct Fault {
    std::uint64_t place;  // the event whose JSON pointer names the place
    const char* below;    // appended to that pointer
    std::string what;
  };

  struct PendingRef {
    std::string id;
    Value* slot = nullptr;
    const Node* target = nullptr;
    std::uint64_t place;  // the event of its "$ref"
  };
  // A direct member of an open container that waits for a forward reference.
  struct Slot {
    std::size_t frame, index, ref;
  };
  struct ParentLink {
    const Node* child;  // or, when null, refs_[ref]'s target
    std::size_t ref;
    const Node* parent;
  };

  struct SpecialMember {
    bool present = false;
    bool text = false;
    std::string value;
    std::uint64_t seq = 0;
  };
  // The members of the object being read as "$ref", "$url", "$kind" or "$error" (one at a time:
  // nothing inside such an object is read).
  struct Special {
    SpecialMember ref, url, kind, error, text;
  };

  struct ApplicationState {
    Application app;
    std::uint64_t startSeq = 0;
    bool sawPid = false, sawBundle = false, sawName = false, sawElement = false;
  };

  std::string_view intern(std::string_view name) {
    auto it = world_.names_.find(name);
    if (it == world_.names_.end()) it = world_.names_.emplace(name).first;
    return *it;
  }

  void fault(std::uint64_t place, const char* below, std::string what) {
    faults_.push_back(Fault{place, below, std::move(what)});
  }

  static Value valueOf(const Scalar& s) {
    switch (s.type) {
      case Scalar::kBoolean:
        return Value(s.b);
      case Scalar::kInteger:
        return Value(static_cast<double>(s.i));
      case Scalar::kNatural:
        return Value(static_cast<double>(s.u));
      case Scalar::kReal:
        return Value(s.d);
      case Scalar::kText:
        return Value(std::move(*s.s));
      case Scalar::kNull:
        break;
    }
    return faulty();
  }
  void toSection(const Scalar& s) {
    switch (s.type) {
      case Scalar::kNull:
        section_.null();
        break;
      case Scalar::kBoolean:
        section_.boolean(s.b);
        break;
      case Scalar::kInteger:
        section_.number_integer(s.i);
        break;
      case Scalar::kNatural:
        section_.number_unsigned(s.u);
        break;
      case Scalar::kReal:
        section_.number_float(s.d, std::string());
        break;
      case Scalar::kText:
        section_.string(*s.s);
        break;
    }
  }

  // Stands for a value with a fault, keeping the places of its neighbours. It must not pass for
  // a text: an attributed string's "text" may hold it, and its fault goes if the object does.
  static Value faulty() { return Value(Range{}); }

  bool scalar(const Scalar& s);
  void open(bool array);
  void close(bool array);
  void pushElement(Role context);
  void setId(Frame& f, std::string& id);
  void retract(Frame& f);
  void deliver(Value value, std::size_t ref = kNoRef);
  void finishElement();
  void finishArray();
  void finishSpecial();
  void finishApplication();
  std::optional<Value> reference(const SpecialMember& ref, std::size_t& pending);
  SpecialMember* specialMember(Role role) {
    switch (role) {
      case Role::ref:
        return &special_.ref;
      case Role::url:
        return &special_.url;
      case Role::kind:
        return &special_.kind;
      case Role::error:
        return &special_.error;
      case Role::text:
        return &special_.text;
      default:
        return nullptr;
    }
  }

  static constexpr std::size_t kNoRef = std::numeric_limits<std::size_t>::max();

  World& world_;
  std::string_view axChildren_, axWindows_, axParent_;
  std::uint64_t seq_ = 0;
  std::size_t depth_ = 0;
  json_stream::TextFault textFault_;

  std::vector<Frame> frames_;
  std::vector<ElementState> elements_;               // of the open element objects, innermost last
  std::vector<Attribute> scratch_;                   // attributes of the open elements, innermost last
  std::vector<Value> values_;                        // members of the open arrays, innermost last
  std::unordered_map<std::string_view, Node*> ids_;  // by "$id", the first holder
  std::vector<std::string_view> idChanges_;          // the ids registered, in order
  std::vector<PendingRef> refs_;
  std::vector<Slot> slots_;
  std::vector<ParentLink> links_;  // in the order the child lists end; a child's first listing wins
  std::vector<Fault> faults_;
  Special special_;

  ApplicationState app_;
  std::vector<bool> hasElement_;  // of each application in world_.applications

  std::uint64_t rootNotObject_ = 0;      // the event of a document that is no object
  std::uint64_t appsNotArray_ = 0;       // the event of "applications" that is no array
  std::uint64_t applicationsPlace_ = 0;  // the event of the key "applications"
  json_stream::DomBuilder section_;
  // Each section's value, and the event of its key (a member named twice: its first place).
  std::array<std::optional<Json>, world_section::kSectionCount> sections_;
  std::array<std::uint64_t, world_section::kSectionCount> sectionPlaces_{};
};

}  // namespace platform
