#include "shared/json/writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace json {

namespace {

struct Writer {
  std::string out;
  bool pretty;
  Keys keys;
  Slash slash;

  void string(const std::string& s) {
    out += '"';
    for (char c : s) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += slash == Slash::escaped ? "\\/" : "/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[(c >> 4) & 0xF];
            out += hex[c & 0xF];
          } else {
            out += c;
          }
      }
    }
    out += '"';
  }

  void newline(int depth) {
    if (!pretty) return;
    out += '\n';
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
  }

  bool integer(std::int64_t i) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, i);
    out.append(buf, r.ptr);
    return true;
  }

  bool number(double d) {
    if (!std::isfinite(d)) return false;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, r.ptr);
    return true;
  }

  bool value(const Value& v, int depth) {
    if (v.isNull()) {
      out += "null";
      return true;
    }
    if (const bool* b = v.asBool()) {
      out += *b ? "true" : "false";
      return true;
    }
    if (const std::int64_t* i = v.asInteger()) return integer(*i);
    if (const double* d = v.asNumber()) return number(*d);
    if (const std::string* s = v.asString()) {
      string(*s);
      return true;
    }
    if (const Value::Array* a = v.asArray()) {
      if (a->empty()) {
        out += "[]";
        return true;
      }
      out += '[';
      bool first = true;
      for (const Value& member : *a) {
        if (!first) out += ',';
        first = false;
        newline(depth + 1);
        if (!value(member, depth + 1)) return false;
      }
      newline(depth);
      out += ']';
      return true;
    }
    const Value::Object& o = *v.asObject();
    if (o.empty()) {
      out += "{}";
      return true;
    }
    std::vector<const Value::Member*> members;
    members.reserve(o.size());
    for (const Value::Member& m : o) members.push_back(&m);
    if (keys == Keys::sorted)
      std::stable_sort(members.begin(), members.end(), [](auto* a, auto* b) { return a->first < b->first; });
    out += '{';
    bool first = true;
    for (const Value::Member* m : members) {
      if (!first) out += ',';
      first = false;
      newline(depth + 1);
      string(m->first);
      out += pretty ? " : " : ":";
      if (!value(m->second, depth + 1)) return false;
    }
    newline(depth);
    out += '}';
    return true;
  }
};

}  // namespace

Value& Value::operator[](std::string_view key) {
  if (isNull()) v_ = Object{};
  Object& members = std::get<Object>(v_);
  for (Member& m : members)
    if (m.first == key) return m.second;
  return members.emplace_back(std::string(key), Value()).second;
}

void Value::push_back(Value member) {
  if (isNull()) v_ = Array{};
  std::get<Array>(v_).push_back(std::move(member));
}

std::optional<std::string> writePretty(const Value& value, Keys keys, Slash slash) {
  Writer w{{}, true, keys, slash};
  if (!w.value(value, 0)) return std::nullopt;
  return std::move(w.out);
}

std::optional<std::string> writeCompact(const Value& value, Slash slash) {
  Writer w{{}, false, Keys::insertionOrder, slash};
  if (!w.value(value, 0)) return std::nullopt;
  return std::move(w.out);
}

}  // namespace json
