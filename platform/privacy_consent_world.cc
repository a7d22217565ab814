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
constexpr std::array<FrameworkName, 4> kFrameworks = {
    {{"installed", privacy_consent::Framework::installed},
     {"missing", privacy_consent::Framework::missing},
     {"withoutPreflight", privacy_consent::Framework::withoutPreflight},
     {"withoutRequest", privacy_consent::Framework::withoutRequest}}};

bool fitsIn32Bits(const Json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
  if (!value.is_number_integer()) return false;
  const auto n = value.get<std::int64_t>();
  return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
}

void readService(const Section& section, const Json& value, const std::string& below,
                 privacy_consent::ServiceConsent& consent) {
  section.members(value, below,
                  {{"preflight",
                    [&](const Json& v) {
                      if (!fitsIn32Bits(v)) section.fail(below + "/preflight", "must be a whole number within 32 bits");
                      consent.preflight = static_cast<std::int32_t>(v.get<std::int64_t>());
                    }},
                   {"answer", [&](const Json& v) { consent.answer = section.boolean(v, below + "/answer"); }}});
}

}  // namespace

void readPrivacyConsent(const Section& section, privacy_consent::Consent& consent) {
  auto framework = [&](const Json& v) {
    const FrameworkName* found = nullptr;
    if (v.is_string())
      for (const FrameworkName& f : kFrameworks)
        if (v.get_ref<const std::string&>() == f.name) found = &f;
    if (!found) section.fail("/framework", "must be installed, missing, withoutPreflight or withoutRequest");
    consent.framework = found->framework;
  };
  auto services = [&](const Json& v) {
    section.object(v, "/services");
    for (auto s = v.begin(); s != v.end(); ++s) {
      std::string below = "/services/";
      json_stream::appendPointerToken(below, s.key());
      readService(section, s.value(), below, consent.services[s.key()]);
    }
  };
  section.members(section.value(), "", {{"framework", framework}, {"services", services}});
}

}  // namespace platform::world_section
