#include "platform/world.h"

#include <unicode/timezone.h>
#include <unicode/utf8.h>

#include <charconv>
#include <cstdio>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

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

std::string pointerToken(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

// Parses "YYYY-MM-DDTHH:MM:SS[.fff]Z".
std::optional<std::chrono::system_clock::time_point> parseUtcInstant(const std::string& s) {
  int y, mo, d, h, mi, sec, consumed = 0;
  if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &sec, &consumed) != 6)
    return std::nullopt;
  std::size_t pos = static_cast<std::size_t>(consumed);
  long millis = 0;
  if (pos < s.size() && s[pos] == '.') {
    std::size_t start = ++pos;
    long scale = 100;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      millis += (s[pos] - '0') * scale;
      scale /= 10;
      ++pos;
    }
    if (pos == start) return std::nullopt;
  }
  if (pos + 1 != s.size() || s[pos] != 'Z') return std::nullopt;
  using namespace std::chrono;
  year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  if (!ymd.ok() || h > 23 || mi > 59 || sec > 60) return std::nullopt;
  return sys_days{ymd} + hours{h} + minutes{mi} + seconds{sec} + milliseconds{millis};
}

}  // namespace

// Builds a World from the parsed document in two passes over the same document order: the
// first makes a node for every element object and registers the "$id"s, so that the second
// can resolve references in any direction.
class WorldLoader {
 public:
  WorldLoader(World& world, std::string_view source) : world_(world), source_(source) {}

  void load(const Json& doc) {
    if (!doc.is_object()) fail("", "the document must be an object");
    if (auto it = doc.find("now"); it != doc.end()) {
      if (!it->is_string()) fail("/now", "must be an ISO 8601 UTC time text");
      world_.now = parseUtcInstant(it->get<std::string>());
      if (!world_.now) fail("/now", "must be an ISO 8601 UTC time text such as 2025-01-15T10:30:00.000Z");
    }
    if (auto it = doc.find("timeZone"); it != doc.end()) {
      if (!it->is_string()) fail("/timeZone", "must be a time zone name");
      world_.timeZone = it->get<std::string>();
      std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(
          icu::UnicodeString::fromUTF8(icu::StringPiece(world_.timeZone.data(), static_cast<int32_t>(world_.timeZone.size())))));
      if (!zone || *zone == icu::TimeZone::getUnknown()) fail("/timeZone", "unknown time zone \"" + world_.timeZone + "\"");
    }
    if (auto it = doc.find("accessibility"); it != doc.end()) {
      if (!it->is_object()) fail("/accessibility", "must be an object");
      if (auto t = it->find("trusted"); t != it->end()) {
        if (!t->is_boolean()) fail("/accessibility/trusted", "must be true or false");
        world_.trusted = t->get<bool>();
      }
    }
    const Json* apps = nullptr;
    if (auto it = doc.find("applications"); it != doc.end()) {
      if (!it->is_array()) fail("/applications", "must be an array");
      apps = &*it;
    }
    if (!apps) return;

    // Pass 1: nodes and ids.
    for (std::size_t i = 0; i < apps->size(); ++i) {
      const Json& app = (*apps)[i];
      std::string path = "/applications/" + std::to_string(i);
      if (!app.is_object()) fail(path, "an application must be an object");
      if (auto e = app.find("element"); e != app.end()) {
        if (!isElementObject(*e)) fail(path + "/element", "must be an element object");
        declare(*e, path + "/element");
      }
    }
    // Pass 2: attributes, applications.
    next_ = 0;
    for (std::size_t i = 0; i < apps->size(); ++i) {
      const Json& app = (*apps)[i];
      std::string path = "/applications/" + std::to_string(i);
      Application a;
      auto pid = app.find("pid");
      if (pid == app.end() || !pid->is_number_integer()) fail(path + "/pid", "must be an integer process id");
      a.info.pid = pid->get<int>();
      a.info.bundleIdentifier = optionalText(app, "bundleIdentifier", path);
      a.info.localizedName = optionalText(app, "localizedName", path);
      if (auto e = app.find("element"); e != app.end()) {
        a.element = fill(*e, path + "/element");
      } else {
        Node& n = world_.nodes_.emplace_back();
        n.name = "app" + std::to_string(a.info.pid);
        a.element = &n;
      }
      world_.applications.push_back(std::move(a));
    }
    for (auto& [child, parent] : parents_) {
      if (!child->find("AXParent")) child->attributes.push_back({"AXParent", Value(ElementRef{parent}), {}});
    }
  }

 private:
  [[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw WorldError(std::string(source_) + ": at " + (path.empty() ? "/" : path) + ": " + what);
  }

  static bool isElementObject(const Json& j) {
    return j.is_object() && !j.contains("$ref") && !j.contains("$url") && !j.contains("$kind") &&
           !j.contains("$error");
  }

  std::optional<std::string> optionalText(const Json& obj, const char* key, const std::string& path) {
    auto it = obj.find(key);
    if (it == obj.end()) return std::nullopt;
    if (!it->is_string()) fail(path + "/" + key, "must be a text");
    return it->get<std::string>();
  }

  // Pass 1, in document order: one node per element object.
  void declare(const Json& j, const std::string& path) {
    if (j.is_array()) {
      for (std::size_t i = 0; i < j.size(); ++i) declare(j[i], path + "/" + std::to_string(i));
      return;
    }
    if (!isElementObject(j)) return;
    Node& n = world_.nodes_.emplace_back();
    if (auto id = j.find("$id"); id != j.end()) {
      if (!id->is_string()) fail(path + "/$id", "must be a text");
      n.name = id->get<std::string>();
      if (!ids_.emplace(n.name, &n).second) fail(path + "/$id", "duplicate $id \"" + n.name + "\"");
    } else {
      n.name = "e" + std::to_string(world_.nodes_.size());
    }
    for (auto& [key, value] : j.items()) {
      if (key != "$id") declare(value, path + "/" + pointerToken(key));
    }
  }

  // Pass 2, in the same order: the attributes of each node.
  Node* fill(const Json& j, const std::string& path) {
    Node* n = &world_.nodes_[next_++];
    n->attributes.reserve(j.size());
    for (auto& [key, value] : j.items()) {
      if (key == "$id") continue;
      std::string at = path + "/" + pointerToken(key);
      Attribute a{key, std::nullopt, ax::Error::success};
      if (value.is_object() && value.contains("$error")) {
        a.error = errorFor(value["$error"], at);
      } else if (!value.is_null()) {
        a.value = convert(value, at);
      }
      if ((key == "AXChildren" || key == "AXWindows") && a.value && a.value->array()) {
        for (const Value& member : *a.value->array())
          if (const ElementRef* child = member.element()) parents_.emplace_back(const_cast<Node*>(*child), n);
      }
      n->attributes.push_back(std::move(a));
    }
    return n;
  }

  ax::Error errorFor(const Json& name, const std::string& path) {
    if (name.is_string()) {
      for (const ErrorName& e : kErrorNames)
        if (name.get<std::string>() == e.name) return e.error;
    }
    fail(path + "/$error", "unknown error name (use cannotComplete, attributeUnsupported, noValue, failure, "
                           "invalidUIElement, illegalArgument, notImplemented or apiDisabled)");
  }

  Value convert(const Json& j, const std::string& path) {
    switch (j.type()) {
      case Json::value_t::string: return Value(j.get<std::string>());
      case Json::value_t::boolean: return Value(j.get<bool>());
      case Json::value_t::number_integer:
      case Json::value_t::number_unsigned:
      case Json::value_t::number_float: return Value(j.get<double>());
      case Json::value_t::array: {
        Array members;
        members.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
          std::string at = path + "/" + std::to_string(i);
          if (j[i].is_null()) fail(at, "an array member cannot be null");
          if (j[i].is_object() && j[i].contains("$error")) fail(at, "$error stands only as an attribute's value");
          members.push_back(convert(j[i], at));
        }
        return Value(std::move(members));
      }
      case Json::value_t::object: {
        if (auto r = j.find("$ref"); r != j.end()) {
          if (!r->is_string()) fail(path + "/$ref", "must be a text");
          auto target = ids_.find(r->get<std::string>());
          if (target == ids_.end()) fail(path + "/$ref", "no element has $id \"" + r->get<std::string>() + "\"");
          return Value(ElementRef{target->second});
        }
        if (auto u = j.find("$url"); u != j.end()) {
          if (!u->is_string()) fail(path + "/$url", "must be a text");
          return Value(Url{u->get<std::string>()});
        }
        if (auto k = j.find("$kind"); k != j.end()) {
          if (*k == "attributedString") {
            auto t = j.find("text");
            if (t != j.end() && !t->is_string()) fail(path + "/text", "must be a text");
            return Value(AttributedString{t == j.end() ? std::string() : t->get<std::string>()});
          }
          if (*k == "range") return Value(Range{});
          fail(path + "/$kind", "must be \"attributedString\" or \"range\"");
        }
        return Value(ElementRef{fill(j, path)});
      }
      default: fail(path, "unsupported value");
    }
  }

  World& world_;
  std::string_view source_;
  std::unordered_map<std::string, Node*> ids_;
  std::vector<std::pair<Node*, Node*>> parents_;  // child, parent; first listing wins
  std::size_t next_ = 0;
};

std::unique_ptr<World> World::parse(std::string_view json, std::string_view source) {
  std::string text = mendUtf8(json);
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const Json::parse_error& e) {
    // Report a line and column rather than a byte offset.
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    throw WorldError(std::string(source) + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                     ": " + what);
  }
  auto world = std::make_unique<World>();
  WorldLoader(*world, source).load(doc);
  return world;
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
