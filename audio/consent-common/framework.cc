#include "audio/consent-common/framework.h"

#include <dlfcn.h>

namespace audio::consent {

namespace {

void* findSymbol(void* handle, const char* name) {
  if (!handle) return nullptr;
  dlerror();
  return dlsym(handle, name);
}

}  // namespace

OpenedFramework openFramework(std::string_view systemPath) {
  const std::string path = platform::privacy_consent::frameworkLoadPath(systemPath);
  dlerror();
  if (void* handle = dlopen(path.c_str(), RTLD_NOW)) return {handle, {}};
  const char* error = dlerror();
  return {nullptr, error ? error : ""};
}

void closeFramework(void* handle) {
  if (handle) dlclose(handle);
}

TCCAccessPreflightFunction findPreflight(void* handle) {
  return reinterpret_cast<TCCAccessPreflightFunction>(findSymbol(handle, kPreflightName));
}

TCCAccessRequestFunction findRequest(void* handle) {
  return reinterpret_cast<TCCAccessRequestFunction>(findSymbol(handle, kRequestName));
}

}  // namespace audio::consent
