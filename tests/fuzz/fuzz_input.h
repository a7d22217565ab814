// What the fuzz targets share. A target cuts the fuzzer's bytes into the texts its parsers take
// (Input), picks the clock its time formatters see (kClocks), builds a small world around texts
// that only a walk reads (World), and checks what must always hold (expectUtf8).
//
// Texts reach the programs only through the world loader, which mends ill-formed UTF-8; Input
// mends each text the same way, so the parsers see what they can see in a run. A seed or
// dictionary file separates texts with a backslash and one other byte (FuzzedDataProvider's
// rule), conveniently a backslash at the end of each line; the choices (clock, flags) come from
// the last bytes of the input.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/testing.h"

namespace fuzz {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : provider_(data, size) {}

  // The next text, up to the next backslash that is not doubled; ill-formed UTF-8 mended.
  std::string text();
  // All bytes that are left, as one text, mended.
  std::string rest();
  // A number in [0, n); 0 when the input is used up.
  std::size_t choose(std::size_t n);
  bool flag() { return provider_.ConsumeBool(); }
  template <typename List>
  const auto& pick(const List& list) {
    return list[choose(std::size(list))];
  }

 private:
  FuzzedDataProvider provider_;
};

// The clocks the formatters see: the end-to-end clock, day, month and year ends in zones far
// east and west of UTC and at odd offsets, a leap day, a daylight-saving change,
// the process zone, and the first and last days the clock holds.
struct Clock {
  std::string_view now;
  std::string_view timeZone;  // empty: not given (the process zone)
};
extern const std::vector<Clock> kClocks;

// A JSON element: members given as name and JSON value, then children (JSON each) when any.
std::string element(std::initializer_list<std::pair<std::string_view, std::string>> members,
                    const std::vector<std::string>& children = {});
// A JSON string.
inline std::string str(std::string_view text) { return platform::testing::jsonString(text); }

// A world with the clock and, when given, one application (pid 1) whose element is `app`.
// Installed for the life of the object.
class World {
 public:
  explicit World(const Clock& clock, std::string_view app = {});
  // The element whose "$id" is `id`.
  platform::ElementRef element(std::string_view id) const { return world_->element(id); }

 private:
  std::unique_ptr<platform::testing::ScopedWorld> world_;
};

// A finding (abort with the text) when `s` is not well-formed UTF-8.
void expectUtf8(std::string_view s, std::string_view what);
template <typename... Texts>
void expectUtf8All(std::string_view what, const Texts&... texts) {
  (expectUtf8(texts, what), ...);
}

}  // namespace fuzz
