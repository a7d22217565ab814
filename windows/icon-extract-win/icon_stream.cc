#include "windows/icon-extract-win/icon_stream.h"

#include "windows/common/base64.h"

namespace wintools::icon_extract {

std::string StreamToBase64(IStream* stream) {
  STATSTG stat{};
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return {};
  HGLOBAL block = nullptr;
  if (FAILED(GetHGlobalFromStream(stream, &block)) || block == nullptr) return {};
  const ULONGLONG length = stat.cbSize.QuadPart;
  if (length > GlobalSize(block)) return {};
  const void* bytes = GlobalLock(block);
  if (bytes == nullptr) return {};
  std::string text = Base64Encode(static_cast<const unsigned char*>(bytes), static_cast<std::size_t>(length));
  GlobalUnlock(block);
  return text;
}

}  // namespace wintools::icon_extract
