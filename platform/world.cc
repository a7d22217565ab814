// The world loader. The file is read as a stream of JSON events (the library's parser keeps its
// own nesting on the heap), and the elements are built straight from the events with one
// explicit stack, so time and memory grow with the size of the file alone, at any depth.
//
// The names the journal gives elements, the faults reported and their order are those of a
// loader that first made a node for every element object in document order (naming it "e" and
// its position unless it has a "$id"), then read the attributes in a second walk. Streaming
// meets two difficulties with that:
//  - Whether an object is an element is known only at its end ("$ref", "$url", "$kind" or
//    "$error" may be its last member). Every object in an element's place starts as an element;
//    when one of those members turns up, all that was made since the object began (nodes, $id
//    registrations, parent links, references, faults) is at the end of its list and is dropped.
//  - A member named twice means the last value at the first member's place, which a stream cannot
//    give without going back. Such a file is parsed into a document first and its events are
//    replayed from there (rare, and slower).
// Faults are collected rather than thrown, ranked as the two walks would have met them, and the
// first is reported after the whole file has parsed (so a syntax error anywhere comes first). A
// fault keeps the number of the event at its place; the JSON pointer is recovered by going through
// the events again up to that number, so the stream itself never builds paths.
#include "platform/world.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/utf8.h"
#include "platform/world_section.h"

namespace platform {

namespace {

using Json = world_section::Json;

struct SectionEntry {
  const char* name;
  world_section::Reader read;
};
constexpr SectionEntry kSections[] = {
#define WORLD_SECTION(name, reader) {name, &world_section::reader},
#include "platform/world_sections.def"
#undef WORLD_SECTION
};
constexpr std::size_t kSectionCount = std::size(kSections);

struct ErrorName {
  const char* name;
  ax::Error error;
};
constexpr ErrorName kErrorNames[] = {
    {"failure", ax::Error::failure},
    {"illegalArgument", ax::Error::illegalArgument},
    {"invalidUIElement", ax::Error::invalidUIElement},
    {"cannotComplete", ax::Error::cannotComplete},
    {"attributeUnsupported", ax::Error::attributeUnsupported},
    {"noValue", ax::Error::noValue},
    {"notImplemented", ax::Error::notImplemented},
    {"apiDisabled", ax::Error::apiDisabled},
};

void appendPointerToken(std::string& out, std::string_view key) {
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
}

// "line L, column C" of the byte before `byte` (the parser counts bytes read, from 1).
std::string lineAndColumn(std::string_view text, std::size_t byte) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Offset of the bracket that opens level `limit + 1`, in text that parsed well up to there.
std::size_t nestingOffset(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

// A fault of the JSON text itself: the parser's own, or nesting past the limit.
struct TextFault {
  bool found = false;
  bool nesting = false;
  std::size_t byte = 0;
  std::string what;

  bool set(std::size_t at, const Json::exception& e) {
    found = true;
    byte = at;
    what = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." keeps
    // the part from "syntax error"; others lose the bracketed prefix.
    if (auto p = what.find("syntax error"); p != std::string::npos) what.erase(0, p);
    else if (auto q = what.find("] "); q != std::string::npos) what.erase(0, q + 2);
    return false;
  }
  bool setNesting() {
    found = nesting = true;
    return false;
  }
  [[noreturn]] void raise(std::string_view text, std::string_view source) const {
    if (nesting) {
      throw WorldError(std::string(source) + ": " + lineAndColumn(text, nestingOffset(text, World::kMaxNesting) + 1) +
                       ": nested deeper than " + std::to_string(World::kMaxNesting) + " levels of objects and arrays");
    }
    throw WorldError(std::string(source) + ": " + lineAndColumn(text, byte) + ": " + what);
  }
};

// Builds a small document from events, iteratively. A member named twice keeps its first place
// and takes the last value, as the library's own parser does.
class DomBuilder {
 public:
  void begin() {
    root_ = Json();
    levels_.clear();
    started_ = false;
  }
  bool done() const { return started_ && levels_.empty(); }
  Json& root() { return root_; }

  bool null() { return put(Json(nullptr)); }
  bool boolean(bool b) { return put(Json(b)); }
  bool number_integer(std::int64_t n) { return put(Json(n)); }
  bool number_unsigned(std::uint64_t n) { return put(Json(n)); }
  bool number_float(double d, const std::string&) { return put(Json(d)); }
  bool string(std::string& s) { return put(Json(std::move(s))); }
  bool binary(Json::binary_t&) { return put(Json(nullptr)); }
  bool start_object(std::size_t) {
    Json* value = place(Json::object());
    levels_.push_back({value, nullptr, {}});
    return true;
  }
  bool start_array(std::size_t) {
    Json* value = place(Json::array());
    levels_.push_back({value, nullptr, {}});
    return true;
  }
  bool key(std::string& k) {
    Level& level = levels_.back();
    auto& members = static_cast<Json::object_t::Container&>(level.value->get_ref<Json::object_t&>());
    std::size_t found = members.size();
    if (level.index) {
      if (auto it = level.index->find(k); it != level.index->end()) found = it->second;
    } else {
      for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].first == k) found = i;
    }
    if (found == members.size()) {
      if (level.index) level.index->emplace(k, found);
      members.emplace_back(std::move(k), Json());
      // Objects with many members find repeated names through an index.
      if (!level.index && members.size() > 16) {
        level.index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
        for (std::size_t i = 0; i < members.size(); ++i) level.index->emplace(members[i].first, i);
      }
    }
    level.member = &members[found].second;
    return true;
  }
  bool end_object() {
    levels_.pop_back();
    return true;
  }
  bool end_array() {
    levels_.pop_back();
    return true;
  }

 private:
  struct Level {
    Json* value;
    Json* member;  // objects: the value of the current member
    std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;
  };

  Json* place(Json&& value) {
    started_ = true;
    if (levels_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Level& level = levels_.back();
    if (level.value->is_array()) {
      auto& members = level.value->get_ref<Json::array_t&>();
      members.push_back(std::move(value));
      return &members.back();
    }
    *level.member = std::move(value);
    return level.member;
  }
  bool put(Json&& value) {
    place(std::move(value));
    return true;
  }

  Json root_;
  std::vector<Level> levels_;
  bool started_ = false;
};

// A whole document, for files that name a member twice.
class DocumentParser : public DomBuilder {
 public:
  bool start_object(std::size_t n) { return ++depth_ > World::kMaxNesting ? fault.setNesting() : DomBuilder::start_object(n); }
  bool start_array(std::size_t n) { return ++depth_ > World::kMaxNesting ? fault.setNesting() : DomBuilder::start_array(n); }
  bool end_object() {
    --depth_;
    return DomBuilder::end_object();
  }
  bool end_array() {
    --depth_;
    return DomBuilder::end_array();
  }
  bool parse_error(std::size_t at, const std::string&, const Json::exception& e) { return fault.set(at, e); }

  TextFault fault;

 private:
  std::size_t depth_ = 0;
};

// Gives the events of a parsed document, in its order, without recursion.
template <typename Handler>
bool replay(const Json& root, Handler& handler) {
  struct Level {
    const Json* value;
    std::size_t next;
  };
  std::vector<Level> levels;
  auto emit = [&](const Json& v) -> bool {
    switch (v.type()) {
      case Json::value_t::object:
        levels.push_back({&v, 0});
        return handler.start_object(v.size());
      case Json::value_t::array:
        levels.push_back({&v, 0});
        return handler.start_array(v.size());
      case Json::value_t::boolean: return handler.boolean(v.get<bool>());
      case Json::value_t::number_integer: return handler.number_integer(v.get<std::int64_t>());
      case Json::value_t::number_unsigned: return handler.number_unsigned(v.get<std::uint64_t>());
      case Json::value_t::number_float: return handler.number_float(v.get<double>(), std::string());
      case Json::value_t::string: {
        std::string s = v.get<std::string>();
        return handler.string(s);
      }
      default: return handler.null();
    }
  };
  if (!emit(root)) return false;
  while (!levels.empty()) {
    const Json& container = *levels.back().value;
    std::size_t i = levels.back().next++;
    if (i == container.size()) {
      levels.pop_back();
      if (!(container.is_object() ? handler.end_object() : handler.end_array())) return false;
      continue;
    }
    if (container.is_object()) {
      const auto& member = *(container.get_ref<const Json::object_t&>().begin() + static_cast<std::ptrdiff_t>(i));
      std::string key = member.first;
      if (!handler.key(key) || !emit(member.second)) return false;
    } else {
      if (!emit(container.get_ref<const Json::array_t&>()[i])) return false;
    }
  }
  return true;
}

// The events of the file: parsed from the text, or replayed from its document.
template <typename Handler>
bool feed(std::string_view text, const Json* document, Handler& handler) {
  if (document) return replay(*document, handler);
  return Json::sax_parse(text.data(), text.data() + text.size(), &handler);
}

// Follows the events up to number `target` and gives the JSON pointer of its place: the value
// an event starts or ends, or the member a key names.
class PointerFinder {
 public:
  explicit PointerFinder(std::uint64_t target) : target_(target) {}
  const std::string& pointer() const { return found_; }

  bool null() { return value(); }
  bool boolean(bool) { return value(); }
  bool number_integer(std::int64_t) { return value(); }
  bool number_unsigned(std::uint64_t) { return value(); }
  bool number_float(double, const std::string&) { return value(); }
  bool string(std::string&) { return value(); }
  bool binary(Json::binary_t&) { return value(); }
  bool start_object(std::size_t) { return open(false); }
  bool start_array(std::size_t) { return open(true); }
  bool key(std::string& k) {
    path_.resize(levels_.back().base);
    path_ += '/';
    appendPointerToken(path_, k);
    return step();
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

 private:
  struct Level {
    std::size_t base;  // length of the container's own pointer
    bool array;
    std::size_t count;
  };
  bool value() {
    if (!levels_.empty() && levels_.back().array) {
      path_.resize(levels_.back().base);
      path_ += '/';
      path_ += std::to_string(levels_.back().count++);
    }
    return step();
  }
  bool open(bool array) {
    if (!value()) return false;
    levels_.push_back({path_.size(), array, 0});
    return true;
  }
  bool close() {
    path_.resize(levels_.back().base);
    levels_.pop_back();
    return step();
  }
  bool step() {
    if (++seq_ != target_) return true;
    found_ = path_;
    return false;
  }

  std::uint64_t target_;
  std::uint64_t seq_ = 0;
  std::string path_;
  std::vector<Level> levels_;
  std::string found_;
};

// A file that names a member twice; it is read again through a parsed document.
struct RepeatedMember {};

// The first byte of an ill-formed UTF-8 sequence, or the size when there is none.
std::size_t firstIllFormed(std::string_view bytes) {
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto length = static_cast<int32_t>(std::min<std::size_t>(bytes.size(), INT32_MAX));
  int32_t i = 0;
  while (i < length) {
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) return static_cast<std::size_t>(start);
  }
  return static_cast<std::size_t>(length) == bytes.size() ? bytes.size() : 0;
}

}  // namespace

class WorldLoader {
 public:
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
    open(false);
    return true;
  }
  bool start_array(std::size_t) {
    ++seq_;
    if (++depth_ > World::kMaxNesting) return textFault_.setNesting();
    open(true);
    return true;
  }
  bool key(std::string& k);
  bool end_object() {
    ++seq_;
    --depth_;
    close(false);
    return true;
  }
  bool end_array() {
    ++seq_;
    --depth_;
    close(true);
    return true;
  }
  bool parse_error(std::size_t at, const std::string&, const Json::exception& e) { return textFault_.set(at, e); }

  // After the events: reports the first fault, or completes the world.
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

  // A fault, ranked as the two-walk loader met them: the first walk (element objects, "$id"s)
  // in document order, then the second application by application (pid, bundleIdentifier,
  // localizedName, element), in document order within each.
  struct Fault {
    int walk;
    std::uint32_t app;
    int field;
    std::uint64_t rank;
    std::uint64_t place;  // the event whose JSON pointer names the place
    const char* below;    // appended to that pointer
    std::string what;
    auto order() const { return std::tie(walk, app, field, rank); }
  };
  enum Field { kPid, kBundleIdentifier, kLocalizedName, kElement };

  struct IdEntry {
    Node* node;
    std::size_t index;
    std::uint64_t startSeq, keySeq;
  };
  struct IdChange {
    std::string_view id;
    bool hadPrevious;
    IdEntry previous;
  };
  struct PendingRef {
    std::string id;
    Value* slot = nullptr;
    const Node* target = nullptr;
    std::uint32_t app;
    std::uint64_t rank, place;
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
    std::uint32_t index = 0;
    std::uint64_t startSeq = 0;
    bool sawPid = false, sawBundle = false, sawName = false, sawElement = false;
  };

  std::string_view intern(std::string_view name) {
    auto it = world_.names_.find(name);
    if (it == world_.names_.end()) it = world_.names_.emplace(name).first;
    return *it;
  }

  void fault(int walk, int field, std::uint64_t rank, std::uint64_t place, const char* below, std::string what) {
    faults_.push_back(
        Fault{walk, walk == 1 ? 0 : app_.index, walk == 1 ? 0 : field, rank, place, below, std::move(what)});
  }

  static Value valueOf(const Scalar& s) {
    switch (s.type) {
      case Scalar::kBoolean: return Value(s.b);
      case Scalar::kInteger: return Value(static_cast<double>(s.i));
      case Scalar::kNatural: return Value(static_cast<double>(s.u));
      case Scalar::kReal: return Value(s.d);
      case Scalar::kText: return Value(std::move(*s.s));
      case Scalar::kNull: break;
    }
    return faulty();
  }
  void toSection(const Scalar& s) {
    switch (s.type) {
      case Scalar::kNull: section_.null(); break;
      case Scalar::kBoolean: section_.boolean(s.b); break;
      case Scalar::kInteger: section_.number_integer(s.i); break;
      case Scalar::kNatural: section_.number_unsigned(s.u); break;
      case Scalar::kReal: section_.number_float(s.d, std::string()); break;
      case Scalar::kText: section_.string(*s.s); break;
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
      case Role::ref: return &special_.ref;
      case Role::url: return &special_.url;
      case Role::kind: return &special_.kind;
      case Role::error: return &special_.error;
      case Role::text: return &special_.text;
      default: return nullptr;
    }
  }

  static constexpr std::size_t kNoRef = std::numeric_limits<std::size_t>::max();

  World& world_;
  std::string_view axChildren_, axWindows_, axParent_;
  std::uint64_t seq_ = 0;
  std::size_t depth_ = 0;
  TextFault textFault_;

  std::vector<Frame> frames_;
  std::vector<ElementState> elements_;  // of the open element objects, innermost last
  std::vector<Attribute> scratch_;      // attributes of the open elements, innermost last
  std::vector<Value> values_;           // members of the open arrays, innermost last
  std::unordered_map<std::string_view, IdEntry> ids_;
  std::vector<IdChange> idChanges_;
  std::vector<PendingRef> refs_;
  std::vector<Slot> slots_;
  std::vector<ParentLink> links_;  // in the order the first walk met the listings; the first wins
  std::vector<Fault> faults_;
  Special special_;

  ApplicationState app_;
  std::uint32_t appCount_ = 0;
  std::vector<bool> hasElement_;  // of each application in world_.applications

  std::uint64_t rootNotObject_ = 0;  // the event of a document that is no object
  std::uint64_t appsNotArray_ = 0;   // the event of "applications" that is no array
  bool sawApplications_ = false;
  DomBuilder section_;
  std::array<std::optional<Json>, kSectionCount> sections_;
};

bool WorldLoader::scalar(const Scalar& s) {
  if (frames_.empty()) {
    rootNotObject_ = seq_;
    return true;
  }
  Frame& f = frames_.back();
  switch (f.kind) {
    case Kind::document:
      if (f.role == Role::applications) {
        appsNotArray_ = seq_;
      } else if (f.role == Role::section) {
        section_.begin();
        toSection(s);
        sections_[f.start] = std::move(section_.root());
      }
      return true;
    case Kind::applications:
      ++appCount_;
      fault(1, 0, seq_, seq_, "", "an application must be an object");
      return true;
    case Kind::application:
      switch (f.role) {
        case Role::pid: {
          // Process ids are 32-bit signed numbers.
          constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
          constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
          if (s.type == Scalar::kInteger && s.i >= lowest && s.i <= highest) app_.app.info.pid = static_cast<int>(s.i);
          else if (s.type == Scalar::kNatural && s.u <= static_cast<std::uint64_t>(highest))
            app_.app.info.pid = static_cast<int>(s.u);
          else fault(2, kPid, seq_, f.keySeq, "", "must be an integer process id");
          return true;
        }
        case Role::bundleIdentifier:
        case Role::localizedName: {
          const bool bundle = f.role == Role::bundleIdentifier;
          if (s.type == Scalar::kText)
            (bundle ? app_.app.info.bundleIdentifier : app_.app.info.localizedName) = std::move(*s.s);
          else fault(2, bundle ? kBundleIdentifier : kLocalizedName, seq_, f.keySeq, "", "must be a text");
          return true;
        }
        case Role::appElement: fault(1, 0, seq_, seq_, "", "must be an element object"); return true;
        default: return true;
      }
    case Kind::element:
      if (f.role == Role::id) {
        if (s.type == Scalar::kText) setId(f, *s.s);
        else fault(1, 0, f.startSeq, f.keySeq, "", "must be a text");
      } else if (s.type != Scalar::kNull) {
        deliver(valueOf(s));
      }
      return true;
    case Kind::special:
      if (SpecialMember* m = specialMember(f.role); m && s.type == Scalar::kText) {
        m->text = true;
        m->value = std::move(*s.s);
      }
      return true;
    case Kind::array:
      if (s.type == Scalar::kNull) fault(2, kElement, seq_, seq_, "", "an array member cannot be null");
      deliver(valueOf(s));
      return true;
    case Kind::skip: return true;
    case Kind::section: toSection(s); return true;
  }
  return true;
}

void WorldLoader::setId(Frame& f, std::string& id) {
  ElementState& e = elements_[f.start];
  Node& n = *e.node;
  n.name = std::move(id);
  IdEntry entry{&n, e.nodeIndex, f.startSeq, f.keySeq};
  auto it = ids_.find(n.name);
  if (it == ids_.end()) {
    ids_.emplace(n.name, entry);
    idChanges_.push_back({n.name, false, {}});
  } else if (it->second.index < e.nodeIndex) {
    fault(1, 0, f.startSeq, f.keySeq, "", "duplicate $id \"" + n.name + "\"");
  } else {
    // The earlier holder lies inside this element, which the first walk visits first.
    IdEntry previous = it->second;
    fault(1, 0, previous.startSeq, previous.keySeq, "", "duplicate $id \"" + n.name + "\"");
    idChanges_.push_back({n.name, true, previous});
    ids_.erase(it);
    ids_.emplace(n.name, entry);
  }
}

void WorldLoader::open(bool array) {
  if (frames_.empty()) {
    if (array) rootNotObject_ = seq_;
    frames_.emplace_back(array ? Kind::skip : Kind::document);
    return;
  }
  Frame& f = frames_.back();
  switch (f.kind) {
    case Kind::document:
      if (f.role == Role::applications) {
        if (!array) appsNotArray_ = seq_;
        frames_.emplace_back(array ? Kind::applications : Kind::skip);
      } else if (f.role == Role::section) {
        const std::size_t section = f.start;
        section_.begin();
        array ? section_.start_array(0) : section_.start_object(0);
        frames_.emplace_back(Kind::section).start = section;
      } else {
        frames_.emplace_back(Kind::skip);
      }
      return;
    case Kind::applications:
      ++appCount_;
      if (array) {
        fault(1, 0, seq_, seq_, "", "an application must be an object");
        frames_.emplace_back(Kind::skip);
      } else {
        app_ = ApplicationState{};
        app_.index = appCount_ - 1;
        app_.startSeq = seq_;
        frames_.emplace_back(Kind::application);
      }
      return;
    case Kind::application:
      switch (f.role) {
        case Role::pid: fault(2, kPid, seq_, f.keySeq, "", "must be an integer process id"); break;
        case Role::bundleIdentifier: fault(2, kBundleIdentifier, seq_, f.keySeq, "", "must be a text"); break;
        case Role::localizedName: fault(2, kLocalizedName, seq_, f.keySeq, "", "must be a text"); break;
        case Role::appElement:
          if (!array) return pushElement(Role::appElement);
          fault(1, 0, seq_, seq_, "", "must be an element object");
          break;
        default: break;
      }
      frames_.emplace_back(Kind::skip);
      return;
    case Kind::element:
      if (f.role == Role::id) {
        fault(1, 0, f.startSeq, f.keySeq, "", "must be a text");
        frames_.emplace_back(Kind::skip);
      } else if (array) {
        const char* name = scratch_.back().name.data();
        Frame& a = frames_.emplace_back(Kind::array, Role::attribute);
        a.role = Role::member;
        a.childList = name == axChildren_.data() || name == axWindows_.data();
        a.start = values_.size();
      } else {
        pushElement(Role::attribute);
      }
      return;
    case Kind::special: frames_.emplace_back(Kind::skip); return;
    case Kind::array:
      if (array) {
        Frame& a = frames_.emplace_back(Kind::array, Role::member);
        a.role = Role::member;
        a.start = values_.size();
      } else {
        pushElement(Role::member);
      }
      return;
    case Kind::skip: ++f.skipped; return;
    case Kind::section: array ? section_.start_array(0) : section_.start_object(0); return;
  }
}

void WorldLoader::pushElement(Role context) {
  const bool listed = context == Role::member && frames_.back().childList;
  Frame& f = frames_.emplace_back(Kind::element, context);
  f.role = Role::attribute;
  f.startSeq = seq_;
  f.start = elements_.size();
  ElementState& e = elements_.emplace_back();
  e.marks = Marks{world_.nodes_.size(), idChanges_.size(), links_.size(), refs_.size(), faults_.size()};
  e.attrStart = scratch_.size();
  e.listed = listed;
  e.node = &world_.nodes_.emplace_back();
  e.nodeIndex = world_.nodes_.size() - 1;
  e.node->name = "e" + std::to_string(world_.nodes_.size());
}

bool WorldLoader::key(std::string& k) {
  ++seq_;
  Frame& f = frames_.back();
  f.keySeq = seq_;
  switch (f.kind) {
    case Kind::document:
      f.role = Role::ignored;
      if (k == "applications") {
        if (sawApplications_) throw RepeatedMember{};
        sawApplications_ = true;
        f.role = Role::applications;
      } else {
        for (std::size_t i = 0; i < kSectionCount; ++i) {
          if (k == kSections[i].name) {
            f.role = Role::section;
            f.start = i;
          }
        }
      }
      return true;
    case Kind::application: {
      auto claim = [&](bool& seen, Role role) {
        if (seen) throw RepeatedMember{};
        seen = true;
        f.role = role;
      };
      if (k == "pid") claim(app_.sawPid, Role::pid);
      else if (k == "bundleIdentifier") claim(app_.sawBundle, Role::bundleIdentifier);
      else if (k == "localizedName") claim(app_.sawName, Role::localizedName);
      else if (k == "element") claim(app_.sawElement, Role::appElement);
      else f.role = Role::ignored;
      return true;
    }
    case Kind::element: {
      ElementState& e = elements_[f.start];
      if (k.size() > 1 && k[0] == '$') {
        if (k == "$id") {
          if (e.sawId) throw RepeatedMember{};
          e.sawId = true;
          f.role = Role::id;
          return true;
        }
        if (k == "$ref" || k == "$url" || k == "$kind" || k == "$error") {
          retract(f);
          f.role = k == "$ref" ? Role::ref : k == "$url" ? Role::url : k == "$kind" ? Role::kind : Role::error;
          *specialMember(f.role) = SpecialMember{true, false, {}, seq_};
          return true;
        }
      }
      std::string_view name = intern(k);
      // Attribute names are interned, so a repeated name is a repeated address.
      if (e.names) {
        if (!e.names->insert(name.data()).second) throw RepeatedMember{};
      } else {
        for (std::size_t i = e.attrStart; i < scratch_.size(); ++i)
          if (scratch_[i].name.data() == name.data()) throw RepeatedMember{};
        if (scratch_.size() - e.attrStart >= 16) {
          e.names = std::make_unique<std::unordered_set<const char*>>();
          for (std::size_t i = e.attrStart; i < scratch_.size(); ++i) e.names->insert(scratch_[i].name.data());
          e.names->insert(name.data());
        }
      }
      if (name.data() == axParent_.data()) e.sawParent = true;
      if (name == "text") e.textSeq = seq_;
      scratch_.push_back(Attribute{name, std::nullopt, ax::Error::success});
      f.role = Role::attribute;
      return true;
    }
    case Kind::special:
      f.role = k == "$ref"     ? Role::ref
               : k == "$url"   ? Role::url
               : k == "$kind"  ? Role::kind
               : k == "$error" ? Role::error
               : k == "text"   ? Role::text
                               : Role::ignored;
      if (SpecialMember* m = specialMember(f.role)) *m = SpecialMember{true, false, {}, seq_};
      return true;
    case Kind::section: section_.key(k); return true;
    case Kind::applications:
    case Kind::array:
    case Kind::skip: return true;
  }
  return true;
}

// The object of frame `f` has a member that makes it a value rather than an element: forget all
// that was made inside it, which lies at the ends of the lists.
void WorldLoader::retract(Frame& f) {
  ElementState& e = elements_[f.start];
  special_ = Special{};
  if (e.textSeq) {
    for (std::size_t i = e.attrStart; i < scratch_.size(); ++i) {
      const Attribute& a = scratch_[i];
      if (a.name != "text") continue;
      special_.text.present = true;
      special_.text.seq = e.textSeq;
      if (a.value && a.value->string()) {
        special_.text.text = true;
        special_.text.value = *a.value->string();
      }
    }
  }
  scratch_.resize(e.attrStart);
  // The registrations point into the nodes' names: undo them before the nodes go.
  while (idChanges_.size() > e.marks.ids) {
    IdChange& change = idChanges_.back();
    ids_.erase(change.id);
    if (change.hadPrevious) ids_.emplace(std::string_view(change.previous.node->name), change.previous);
    idChanges_.pop_back();
  }
  while (world_.nodes_.size() > e.marks.nodes) world_.nodes_.pop_back();
  links_.resize(e.marks.links);
  refs_.resize(e.marks.refs);
  faults_.resize(e.marks.faults);
  const std::size_t self = frames_.size() - 1;
  while (!slots_.empty() && slots_.back().frame == self) slots_.pop_back();
  elements_.pop_back();
  f.kind = Kind::special;
  if (f.context == Role::appElement) fault(1, 0, f.startSeq, f.startSeq, "", "must be an element object");
}

// Hands a finished value to the container that holds it; `ref` marks a forward reference whose
// target is filled in at the end.
void WorldLoader::deliver(Value value, std::size_t ref) {
  Frame& f = frames_.back();
  const std::size_t self = frames_.size() - 1;
  if (f.kind == Kind::array) {
    if (ref != kNoRef) slots_.push_back({self, values_.size() - f.start, ref});
    values_.push_back(std::move(value));
  } else {
    const ElementState& e = elements_[f.start];
    if (ref != kNoRef) slots_.push_back({self, scratch_.size() - 1 - e.attrStart, ref});
    scratch_.back().value = std::move(value);
  }
}

void WorldLoader::close(bool array) {
  Frame& f = frames_.back();
  switch (f.kind) {
    case Kind::document:
    case Kind::applications: frames_.pop_back(); return;
    case Kind::application:
      frames_.pop_back();
      finishApplication();
      return;
    case Kind::element: finishElement(); return;
    case Kind::special: finishSpecial(); return;
    case Kind::array: finishArray(); return;
    case Kind::skip:
      if (f.skipped) --f.skipped;
      else frames_.pop_back();
      return;
    case Kind::section:
      array ? section_.end_array() : section_.end_object();
      if (section_.done()) {
        sections_[f.start] = std::move(section_.root());
        frames_.pop_back();
      }
      return;
  }
}

void WorldLoader::finishApplication() {
  if (!app_.sawPid) fault(2, kPid, app_.startSeq, app_.startSeq, "/pid", "must be an integer process id");
  hasElement_.push_back(app_.sawElement);
  world_.applications.push_back(std::move(app_.app));
}

void WorldLoader::finishElement() {
  const std::size_t self = frames_.size() - 1;
  const Role context = frames_.back().context;
  ElementState& e = elements_.back();
  Node& n = *e.node;
  n.attributes.reserve(scratch_.size() - e.attrStart + (e.listed && !e.sawParent ? 1 : 0));
  for (std::size_t i = e.attrStart; i < scratch_.size(); ++i) n.attributes.push_back(std::move(scratch_[i]));
  scratch_.resize(e.attrStart);
  while (!slots_.empty() && slots_.back().frame == self) {
    refs_[slots_.back().ref].slot = &*n.attributes[slots_.back().index].value;
    slots_.pop_back();
  }
  elements_.pop_back();
  frames_.pop_back();
  if (context == Role::appElement) app_.app.element = &n;
  else deliver(Value(ElementRef{&n}));
}

void WorldLoader::finishArray() {
  const std::size_t self = frames_.size() - 1;
  const Frame& f = frames_.back();
  std::size_t firstSlot = slots_.size();
  while (firstSlot > 0 && slots_[firstSlot - 1].frame == self) --firstSlot;
  Value value;
  if (f.start == values_.size()) {
    // Most arrays in a world are empty child lists; they share one array.
    static const auto kEmpty = std::make_shared<Array>();
    value = Value(kEmpty);
  } else {
    Array members(std::make_move_iterator(values_.begin() + static_cast<std::ptrdiff_t>(f.start)),
                  std::make_move_iterator(values_.end()));
    values_.resize(f.start);
    if (f.childList) {
      const Node* parent = elements_.back().node;
      std::size_t s = firstSlot;
      for (std::size_t i = 0; i < members.size(); ++i) {
        if (s < slots_.size() && slots_[s].index == i) {
          links_.push_back({nullptr, slots_[s++].ref, parent});
        } else if (const ElementRef* child = members[i].element(); child && *child) {
          links_.push_back({*child, kNoRef, parent});
        }
      }
    }
    // Moving the members keeps their addresses, so the slots can point at them now.
    for (std::size_t s = firstSlot; s < slots_.size(); ++s) refs_[slots_[s].ref].slot = &members[slots_[s].index];
    value = Value(std::move(members));
  }
  slots_.resize(firstSlot);
  frames_.pop_back();
  deliver(std::move(value));
}

std::optional<Value> WorldLoader::reference(const SpecialMember& ref, std::size_t& pending) {
  if (!ref.text) {
    fault(2, kElement, ref.seq, ref.seq, "", "must be a text");
    return std::nullopt;
  }
  if (auto it = ids_.find(ref.value); it != ids_.end()) return Value(ElementRef{it->second.node});
  pending = refs_.size();
  refs_.push_back(PendingRef{ref.value, nullptr, nullptr, app_.index, ref.seq, ref.seq});
  return Value(ElementRef{nullptr});
}

void WorldLoader::finishSpecial() {
  const Role context = frames_.back().context;
  const std::uint64_t start = frames_.back().startSeq;
  frames_.pop_back();
  if (context == Role::appElement) return;  // already a fault

  if (special_.error.present) {
    if (context == Role::member) {
      fault(2, kElement, start, start, "", "$error stands only as an attribute's value");
      deliver(faulty());
      return;
    }
    if (special_.error.text) {
      for (const ErrorName& e : kErrorNames) {
        if (special_.error.value == e.name) {
          scratch_.back().error = e.error;
          return;
        }
      }
    }
    fault(2, kElement, start, special_.error.seq, "",
          "unknown error name (use cannotComplete, attributeUnsupported, noValue, failure, invalidUIElement, "
          "illegalArgument, notImplemented or apiDisabled)");
    return;
  }
  std::size_t pending = kNoRef;
  std::optional<Value> value;
  if (special_.ref.present) {
    value = reference(special_.ref, pending);
  } else if (special_.url.present) {
    if (special_.url.text) value = Value(Url{std::move(special_.url.value)});
    else fault(2, kElement, start, special_.url.seq, "", "must be a text");
  } else if (special_.kind.text && special_.kind.value == "attributedString") {
    if (special_.text.present && !special_.text.text) fault(2, kElement, start, special_.text.seq, "", "must be a text");
    else value = Value(AttributedString{std::move(special_.text.value)});
  } else if (special_.kind.text && special_.kind.value == "range") {
    value = Value(Range{});
  } else {
    fault(2, kElement, start, special_.kind.seq, "", "must be \"attributedString\" or \"range\"");
  }
  deliver(value ? std::move(*value) : faulty(), pending);
}

void WorldLoader::finish(std::string_view text, const Json* document, std::string_view source) {
  if (textFault_.found) textFault_.raise(text, source);
  auto at = [&](const std::string& pointer, const std::string& what) {
    return WorldError(std::string(source) + ": at " + (pointer.empty() ? "/" : pointer) + ": " + what);
  };
  if (rootNotObject_) throw at("", "the document must be an object");

  for (std::size_t i = 0; i < kSectionCount; ++i) {
    if (!sections_[i]) continue;
    const std::string pointer = std::string("/") + kSections[i].name;
    try {
      kSections[i].read(world_section::Section(*sections_[i], pointer, source, world_));
    } catch (const Json::exception& e) {
      std::string what = e.what();
      if (auto q = what.find("] "); q != std::string::npos) what.erase(0, q + 2);
      throw at(pointer, what);
    }
  }
  if (appsNotArray_) throw at("/applications", "must be an array");

  for (PendingRef& ref : refs_) {
    if (auto it = ids_.find(ref.id); it != ids_.end()) {
      ref.target = it->second.node;
      *ref.slot = Value(ElementRef{ref.target});
    } else {
      faults_.push_back(
          Fault{2, ref.app, kElement, ref.rank, ref.place, "", "no element has $id \"" + ref.id + "\""});
    }
  }
  if (!faults_.empty()) {
    const Fault& first = *std::min_element(faults_.begin(), faults_.end(),
                                           [](const Fault& a, const Fault& b) { return a.order() < b.order(); });
    PointerFinder finder(first.place);
    feed(text, document, finder);
    throw at(finder.pointer() + first.below, first.what);
  }

  // The first listing decides. A child with many attributes, listed many times, is searched once.
  std::unordered_set<const Node*> settled;
  for (const ParentLink& link : links_) {
    Node* child = const_cast<Node*>(link.child ? link.child : refs_[link.ref].target);
    if (child->attributes.size() > 8 && !settled.insert(child).second) continue;
    if (!child->find("AXParent")) child->attributes.push_back({axParent_, Value(ElementRef{link.parent}), {}});
  }
  for (std::size_t i = 0; i < world_.applications.size(); ++i) {
    if (hasElement_[i]) continue;
    Application& app = world_.applications[i];
    Node& n = world_.nodes_.emplace_back();
    n.name = "app" + std::to_string(app.info.pid);
    app.element = &n;
  }
}

std::unique_ptr<World> World::parse(std::string_view json, std::string_view source) {
  std::string mended;
  std::string_view text = json;
  if (firstIllFormed(json) != json.size()) {
    mended = mendUtf8(json);
    text = mended;
  }
  try {
    try {
      auto world = std::make_unique<World>();
      WorldLoader loader(*world);
      feed(text, nullptr, loader);
      loader.finish(text, nullptr, source);
      return world;
    } catch (const RepeatedMember&) {
    }
    // A member named twice stands at its first place with its last value; a parsed document
    // gives exactly that.
    DocumentParser parser;
    parser.begin();
    Json::sax_parse(text.data(), text.data() + text.size(), &parser);
    if (parser.fault.found) parser.fault.raise(text, source);
    auto world = std::make_unique<World>();
    WorldLoader loader(*world);
    replay(parser.root(), loader);
    loader.finish(text, &parser.root(), source);
    return world;
  } catch (const Json::exception& e) {
    std::string what = e.what();
    if (auto q = what.find("] "); q != std::string::npos) what.erase(0, q + 2);
    throw WorldError(std::string(source) + ": " + what);
  }
}

std::unique_ptr<World> World::empty() { return std::make_unique<World>(); }

const Application* World::findApplication(int pid) const {
  for (const Application& a : applications)
    if (a.info.pid == pid) return &a;
  return nullptr;
}

ElementRef World::findElement(std::string_view name) const {
  for (const Node& n : nodes_)
    if (n.name == name) return &n;
  return nullptr;
}

ElementRef World::deadElement(int pid) {
  std::string name = "pid" + std::to_string(pid);
  for (const Node& n : deadNodes_)
    if (n.name == name) return &n;
  Node& n = deadNodes_.emplace_back();
  n.name = std::move(name);
  n.dead = true;
  return &n;
}

}  // namespace platform
