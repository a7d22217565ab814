#include "shared/json/writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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

  bool number(const Value& v) {
    char buf[64];
    std::to_chars_result r{};
    if (v.is_number_integer() && !v.is_number_unsigned()) {
      r = std::to_chars(buf, buf + sizeof buf, v.get<std::int64_t>());
    } else if (v.is_number_unsigned()) {
      r = std::to_chars(buf, buf + sizeof buf, v.get<std::uint64_t>());
    } else {
      double d = v.get<double>();
      if (!std::isfinite(d)) return false;
      r = std::to_chars(buf, buf + sizeof buf, d);
    }
    out.append(buf, r.ptr);
    return true;
  }

  bool value(const Value& v, int depth) {
    switch (v.type()) {
      case Value::value_t::null: out += "null"; return true;
      case Value::value_t::boolean: out += v.get<bool>() ? "true" : "false"; return true;
      case Value::value_t::string: string(v.get_ref<const std::string&>()); return true;
      case Value::value_t::number_integer:
      case Value::value_t::number_unsigned:
      case Value::value_t::number_float: return number(v);
      case Value::value_t::array: {
        if (v.empty()) {
          out += "[]";
          return true;
        }
        out += '[';
        bool first = true;
        for (const Value& member : v) {
          if (!first) out += ',';
          first = false;
          newline(depth + 1);
          if (!value(member, depth + 1)) return false;
        }
        newline(depth);
        out += ']';
        return true;
      }
      case Value::value_t::object: {
        if (v.empty()) {
          out += "{}";
          return true;
        }
        std::vector<const std::pair<const std::string, Value>*> members;
        for (const auto& m : v.get_ref<const Value::object_t&>()) members.push_back(&m);
        if (keys == Keys::sorted)
          std::stable_sort(members.begin(), members.end(), [](auto* a, auto* b) { return a->first < b->first; });
        out += '{';
        bool first = true;
        for (const auto* m : members) {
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
      default: return false;  // binary and discarded values have no JSON text
    }
  }
};

}  // namespace

std::optional<std::string> writePretty(const Value& value, Keys keys, Slash slash) {
  Writer w{{}, true, keys, slash};
  if (!w.value(value, 0)) return std::nullopt;
  return std::move(w.out);
}

std::optional<std::string> writeCompact(const Value& value) {
  Writer w{{}, false, Keys::insertionOrder, Slash::escaped};
  if (!w.value(value, 0)) return std::nullopt;
  return std::move(w.out);
}

}  // namespace json
