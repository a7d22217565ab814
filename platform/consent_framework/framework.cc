// The stand-in privacy-consent framework: a shared library exporting the framework's two
// functions with C linkage. It keeps nothing of its own; the desktop it is loaded into answers.
// Built in three forms (see CMakeLists.txt): the whole framework, and one without each function.
#include <cstdint>

#include "platform/consent_framework/host.h"

#define FRAMEWORK_FUNCTION __attribute__((visibility("default")))

extern "C" {

#if CONSENT_FRAMEWORK_PREFLIGHT
FRAMEWORK_FUNCTION std::int32_t TCCAccessPreflight(platform::cf::StringRef service,
                                                   platform::cf::DictionaryRef /*options*/) {
  return simdeskConsentPreflight(service);
}
#endif

#if CONSENT_FRAMEWORK_REQUEST
FRAMEWORK_FUNCTION void TCCAccessRequest(platform::cf::StringRef service, platform::cf::DictionaryRef /*options*/,
                                         const platform::cf::BooleanBlock* completion) {
  // The block is copied: the caller's may be gone by the time the answer comes.
  simdeskConsentRequest(service, completion ? *completion : platform::cf::BooleanBlock{nullptr, nullptr});
}
#endif
}
