#include "platform/json_stream.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <climits>

namespace platform::json_stream {

namespace {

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
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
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

// Follows the events up to number `target` and keeps the JSON pointer of its place.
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
  bool start_object(std::size_t) { return open(/*array=*/false); }
  bool start_array(std::size_t) { return open(/*array=*/true); }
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

}  // namespace

bool TextFault::set(std::size_t at, const Json::exception& e) {
  found = true;
  byte = at;
  what = e.what();
  // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." keeps
  // the part from "syntax error"; others lose the bracketed prefix.
  if (auto p = what.find("syntax error"); p != std::string::npos)
    what.erase(0, p);
  else if (auto q = what.find("] "); q != std::string::npos)
    what.erase(0, q + 2);
  return false;
}

void TextFault::raise(std::string_view text, std::string_view source) const {
  if (nesting) {
    throw WorldError(std::string(source) + ": " + lineAndColumn(text, nestingOffset(text, World::kMaxNesting) + 1) +
                     ": nested deeper than " + std::to_string(World::kMaxNesting) + " levels of objects and arrays");
  }
  throw WorldError(std::string(source) + ": " + lineAndColumn(text, byte) + ": " + what);
}

bool DomBuilder::key(std::string& k) {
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

Json* DomBuilder::place(Json&& value) {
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

std::string pointerOf(std::string_view text, const Json* document, std::uint64_t event) {
  PointerFinder finder(event);
  feed(text, document, finder);
  return finder.pointer();
}

void appendPointerToken(std::string& pointer, std::string_view key) {
  for (char c : key) {
    if (c == '~')
      pointer += "~0";
    else if (c == '/')
      pointer += "~1";
    else
      pointer += c;
  }
}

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

}  // namespace platform::json_stream
