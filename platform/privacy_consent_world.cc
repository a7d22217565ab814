// The privacyConsent section of the world file: which form of the privacy-consent framework the
// system holds, and the consent store, per service: the preflight value and the user's answer.
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/world_section.h"

namespace platform::world_section {

namespace {

struct FrameworkName {
  std::string_view name;
  privacy_consent::Framework framework;
};
constexpr std::array<FrameworkName, 4> kFrameworks = {{{"installed", privacy_consent::Framework::installed},
                                                       {"missing", privacy_consent::Framework::missing},
                                                       {"withoutPreflight", privacy_consent::Framework::withoutPreflight},
                                                       {"withoutRequest", privacy_consent::Framework::withoutRequest}}};

bool fitsIn32Bits(const Json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
  if (!value.is_number_integer()) return false;
  const auto n = value.get<std::int64_t>();
  return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
}

// A member name as a JSON pointer token.
std::string pointerToken(std::string_view key) {
  std::string token;
  for (char c : key) {
    if (c == '~') token += "~0";
    else if (c == '/') token += "~1";
    else token += c;
  }
  return token;
}

void readService(const Section& section, const Json& value, const std::string& below,
                 privacy_consent::ServiceConsent& consent) {
  if (!value.is_object()) section.fail(below, "must be an object");
  if (auto preflight = value.find("preflight"); preflight != value.end()) {
    if (!fitsIn32Bits(*preflight)) section.fail(below + "/preflight", "must be a whole number within 32 bits");
    consent.preflight = static_cast<std::int32_t>(preflight->get<std::int64_t>());
  }
  if (auto answer = value.find("answer"); answer != value.end()) {
    if (!answer->is_boolean()) section.fail(below + "/answer", "must be true or false");
    consent.answer = answer->get<bool>();
  }
}

}  // namespace

void readPrivacyConsent(const Section& section) {
  const Json& value = section.value();
  if (!value.is_object()) section.fail("", "must be an object");
  if (auto framework = value.find("framework"); framework != value.end()) {
    const FrameworkName* found = nullptr;
    if (framework->is_string())
      for (const FrameworkName& f : kFrameworks)
        if (framework->get_ref<const std::string&>() == f.name) found = &f;
    if (!found) section.fail("/framework", "must be installed, missing, withoutPreflight or withoutRequest");
    section.world().consentFramework = found->framework;
  }
  if (auto services = value.find("services"); services != value.end()) {
    if (!services->is_object()) section.fail("/services", "must be an object");
    for (auto s = services->begin(); s != services->end(); ++s)
      readService(section, s.value(), "/services/" + pointerToken(s.key()), section.world().consentServices[s.key()]);
  }
}

}  // namespace platform::world_section
