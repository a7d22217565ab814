// Test helper: checks that a file is one whole PNG image and prints its size as WIDTHxHEIGHT.
// Whole: the signature, chunks whose checksums match, IHDR first, and IEND last and at the very
// end of the file (no bytes follow the image). Otherwise prints why on standard error, status 1.
//   png_info FILE
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::uint32_t crc32(const unsigned char* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t be32(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

int fail(const std::string& why) {
  std::fprintf(stderr, "not a whole PNG image: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return fail("usage: png_info FILE");
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
    return fail("no PNG signature");
  std::size_t at = 8;
  std::uint32_t width = 0, height = 0;
  for (int index = 0;; ++index) {
    if (bytes.size() - at < 12) return fail("chunk header cut at byte " + std::to_string(at));
    const std::uint32_t length = be32(&bytes[at]);
    if (bytes.size() - at - 12 < length) return fail("chunk data cut at byte " + std::to_string(at));
    const std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                           bytes.begin() + static_cast<std::ptrdiff_t>(at) + 8);
    if (crc32(&bytes[at + 4], length + 4) != be32(&bytes[at + 8 + length]))
      return fail("checksum of chunk " + type + " differs");
    if (index == 0) {
      if (type != "IHDR" || length != 13) return fail("first chunk is " + type);
      width = be32(&bytes[at + 8]);
      height = be32(&bytes[at + 12]);
    }
    at += 12 + length;
    if (type == "IEND") break;
  }
  if (at != bytes.size()) return fail(std::to_string(bytes.size() - at) + " bytes after IEND");
  std::printf("%ux%u\n", width, height);
  return 0;
}
