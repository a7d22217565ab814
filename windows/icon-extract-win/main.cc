// icon-extract-win: prints the first large icon of an application file (or, when the file has
// none, the system's default application icon) as base64 PNG text.
#include <windows.h>
// After windows.h:
#include <gdiplus.h>
#include <shellapi.h>

#include <climits>
#include <cwchar>
#include <string>
#include <vector>

#include "windows/common/console.h"
#include "windows/icon-extract-win/icon_lines.h"
#include "windows/icon-extract-win/icon_stream.h"

namespace {

using wintools::icon_extract::StreamToBase64;

bool InitializeGDIPlus(ULONG_PTR& token) {
  Gdiplus::GdiplusStartupInput input;
  return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
}

int GetEncoderClsid(const wchar_t* mimeType, CLSID& clsid) {
  UINT count = 0;
  UINT size = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return -1;
  std::vector<unsigned char> storage(size);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(storage.data());
  if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok) return -1;
  for (UINT i = 0; i < count; ++i) {
    if (std::wcscmp(encoders[i].MimeType, mimeType) == 0) {
      clsid = encoders[i].Clsid;
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string HiconToBase64(HICON icon) {
  if (icon == nullptr) return {};
  Gdiplus::Bitmap* bitmap = Gdiplus::Bitmap::FromHICON(icon);
  if (bitmap == nullptr) return {};
  std::string text;
  IStream* stream = nullptr;
  CLSID png{};
  if (bitmap->GetLastStatus() == Gdiplus::Ok && SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) &&
      GetEncoderClsid(L"image/png", png) >= 0 && bitmap->Save(stream, &png, nullptr) == Gdiplus::Ok)
    text = StreamToBase64(stream);
  if (stream != nullptr) stream->Release();
  delete bitmap;
  return text;
}

std::string ExtractExeIconAsBase64(const wchar_t* path) {
  HICON large = nullptr;
  const UINT extracted = ExtractIconExW(path, 0, &large, nullptr, 1);
  if (extracted == 0 || extracted == UINT_MAX || large == nullptr) return {};
  std::string text = HiconToBase64(large);
  DestroyIcon(large);
  return text;
}

std::string GetDefaultIconAsBase64() {
  auto* icon =
      static_cast<HICON>(LoadImageA(nullptr, MAKEINTRESOURCEA(32512), IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
  if (icon == nullptr) return {};
  return HiconToBase64(icon);
}

}  // namespace

// The wide command line: a narrow one loses every character outside the ANSI code page.
int wmain(int argc, wchar_t** argv) {
  namespace lines = wintools::icon_extract;
  wintools::useBinaryConsole();
  if (argc < 2) {
    wintools::writeLine(stderr, lines::kNoPathLine);
    return 1;
  }
  ULONG_PTR token = 0;
  if (!InitializeGDIPlus(token)) {
    wintools::writeLine(stderr, lines::kGdiplusFailedLine);
    return 1;
  }
  std::string text = ExtractExeIconAsBase64(argv[1]);
  if (text.empty()) text = GetDefaultIconAsBase64();
  if (text.empty()) {
    wintools::writeLine(stderr, lines::kNoIconLine);
    Gdiplus::GdiplusShutdown(token);
    return 1;
  }
  wintools::writeLine(stdout, lines::iconLine(text));
  Gdiplus::GdiplusShutdown(token);
  return 0;
}
