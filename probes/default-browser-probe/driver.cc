#include "probes/default-browser-probe/driver.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "platform/workspace.h"
#include "shared/program/output.h"

namespace probes::default_browser_probe {

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The name without control characters and line and paragraph separators: the host reads one line,
// and a file name may hold any of them. Other bytes, ill-formed ones included, stay as they are.
std::string withoutLineBreaksOrControls(std::string_view name) {
  std::string out;
  const auto length = static_cast<std::int32_t>(name.size());
  for (std::int32_t i = 0; i < length;) {
    const std::int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(name.data(), i, length, c);
    const std::int8_t type = c < 0 ? std::int8_t{U_UNASSIGNED} : u_charType(c);
    if (type == U_CONTROL_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR) continue;
    out.append(name.data() + start, static_cast<std::size_t>(i - start));
  }
  return out;
}

}  // namespace

std::optional<platform::Url> makeURL(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0 || !isAsciiLetter(address[0])) return std::nullopt;
  for (char c : address.substr(0, colon))
    if (!isAsciiLetter(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
  static constexpr std::string_view kOther = "-._~:/?#[]@!$&'()*+,;=";
  for (std::size_t i = 0; i < address.size(); ++i) {
    const char c = address[i];
    if (c == '%') {
      if (i + 2 >= address.size() || hexValue(address[i + 1]) < 0 || hexValue(address[i + 2]) < 0) return std::nullopt;
      i += 2;
    } else if (!isAsciiLetter(c) && !isDigit(c) && kOther.find(c) == std::string_view::npos) {
      return std::nullopt;
    }
  }
  return platform::Url{std::string(address)};
}

std::string bundleName(const platform::Url& application) {
  std::string_view path = application.absoluteString;
  if (const std::size_t scheme = path.find("://"); scheme != std::string_view::npos) {
    path.remove_prefix(scheme + 3);
    path.remove_prefix(std::min(path.find('/'), path.size()));  // the host, empty for a local file
  }
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  std::string name = withoutLineBreaksOrControls(percentDecoded(path.substr(path.rfind('/') + 1)));
  // Only the last extension goes; a name that is all extension (".app") keeps it.
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

Outcome outcomeFor(std::string_view address) {
  const auto url = makeURL(address);
  if (!url) return {"Invalid URL: " + std::string(address), 1};
  const auto application = platform::workspace::urlForApplicationToOpenURL(*url);
  if (!application) return {"Unknown", 1};
  std::string name = bundleName(*application);
  // An empty line would name no browser, yet report success.
  if (name.empty()) return {"Unknown", 1};
  return {std::move(name), 0};
}

int run(const std::vector<std::string>&) {
  const Outcome outcome = outcomeFor(urlString);
  program::writeStdout(outcome.line + "\n");
  return outcome.status;
}

}  // namespace probes::default_browser_probe
