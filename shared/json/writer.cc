#include "shared/json/writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace json {

namespace {

// For each byte: 0 when it stands as it is, 'u' when it is written as \u00xx, otherwise the
// character after the backslash of its two-character escape.
constexpr std::array<char, 256> kEscapes = [] {
  std::array<char, 256> escapes{};
  for (int c = 0; c < 0x20; ++c) escapes[c] = 'u';
  escapes['"'] = '"';
  escapes['\\'] = '\\';
  escapes['/'] = '/';
  escapes['\b'] = 'b';
  escapes['\f'] = 'f';
  escapes['\n'] = 'n';
  escapes['\r'] = 'r';
  escapes['\t'] = 't';
  return escapes;
}();

}  // namespace

void appendEscaped(std::string& out, std::string_view text, Slash slash, ShortEscapes shortEscapes) {
  static constexpr char hex[] = "0123456789abcdef";
  std::size_t done = 0;  // what is appended of the text
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    char escape = kEscapes[byte];
    if (escape == '/' && slash == Slash::plain) escape = 0;
    if ((escape == 'b' || escape == 'f') && shortEscapes == ShortEscapes::lineBreaksAndTab) escape = 'u';
    if (escape == 0) continue;
    out.append(text, done, i - done);
    done = i + 1;
    out += '\\';
    out += escape;
    if (escape == 'u') {
      out += "00";
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    }
  }
  out.append(text, done);
}

std::string escaped(std::string_view text, Slash slash, ShortEscapes shortEscapes) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  appendEscaped(out, text, slash, shortEscapes);
  return out;
}

namespace {

struct Writer {
  std::string out;
  bool pretty;
  Keys keys;
  Slash slash;

  void string(const std::string& s) {
    out += '"';
    appendEscaped(out, s, slash);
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
