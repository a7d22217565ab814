// Inside platform/ only: the world file as a stream of JSON events, and the places in it. The
// library's parser gives the events (it keeps its own nesting on the heap, so any depth parses
// without recursion); the pieces here report a fault of the text with its line and column, build
// small documents from events, give the events of a parsed document again, and name the place of
// an event by its number as a JSON pointer, so that the stream itself never builds paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/world.h"

namespace platform::json_stream {

using Json = nlohmann::ordered_json;

// A fault of the JSON text itself: the parser's own, or nesting past World::kMaxNesting. The
// handlers' parse_error() and start_*() hand it over and stop the parse.
struct TextFault {
  bool found = false;
  bool nesting = false;
  std::size_t byte = 0;
  std::string what;

  bool set(std::size_t at, const Json::exception& e);
  bool setNesting() {
    found = nesting = true;
    return false;
  }
  // Stops loading: "<source>: line L, column C: <what>".
  [[noreturn]] void raise(std::string_view text, std::string_view source) const;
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
  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool key(std::string& k);
  bool end_object() { return close(); }
  bool end_array() { return close(); }

 private:
  struct Level {
    Json* value;
    Json* member;  // objects: the value of the current member
    std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;
  };

  Json* place(Json&& value);
  bool put(Json&& value) {
    place(std::move(value));
    return true;
  }
  bool open(Json&& container) {
    levels_.push_back({place(std::move(container)), nullptr, {}});
    return true;
  }
  bool close() {
    levels_.pop_back();
    return true;
  }

  Json root_;
  std::vector<Level> levels_;
  bool started_ = false;
};

// A whole document, for files that name a member twice.
class DocumentParser : public DomBuilder {
 public:
  bool start_object(std::size_t n) {
    return ++depth_ > World::kMaxNesting ? fault.setNesting() : DomBuilder::start_object(n);
  }
  bool start_array(std::size_t n) {
    return ++depth_ > World::kMaxNesting ? fault.setNesting() : DomBuilder::start_array(n);
  }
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
      case Json::value_t::boolean:
        return handler.boolean(v.get<bool>());
      case Json::value_t::number_integer:
        return handler.number_integer(v.get<std::int64_t>());
      case Json::value_t::number_unsigned:
        return handler.number_unsigned(v.get<std::uint64_t>());
      case Json::value_t::number_float:
        return handler.number_float(v.get<double>(), std::string());
      case Json::value_t::string: {
        std::string s = v.get<std::string>();
        return handler.string(s);
      }
      default:
        return handler.null();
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

// The JSON pointer of the place of event number `event` (counted from 1) of the file: the value
// an event starts or ends, or the member a key names.
std::string pointerOf(std::string_view text, const Json* document, std::uint64_t event);

// Appends a member name to a JSON pointer as one token ("~" and "/" escaped).
void appendPointerToken(std::string& pointer, std::string_view key);

// The first byte of an ill-formed UTF-8 sequence, or the size when there is none.
std::size_t firstIllFormed(std::string_view bytes);

}  // namespace platform::json_stream
