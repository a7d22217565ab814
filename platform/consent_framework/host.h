// What the stand-in privacy-consent framework asks of the simulated desktop it is loaded into. The
// process that loads it provides these two functions (its executable exports them, see
// platform/CMakeLists.txt), so that the framework answers from that process's world.
#pragma once

#include <cstdint>

#include "platform/privacy_consent.h"

extern "C" {

std::int32_t simdeskConsentPreflight(platform::cf::StringRef service);
void simdeskConsentRequest(platform::cf::StringRef service, platform::cf::BooleanBlock completion);
}
