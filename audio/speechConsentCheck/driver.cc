#include "audio/speechConsentCheck/driver.h"

#include <semaphore>

#include "platform/authorization.h"
#include "shared/json/writer.h"
#include "shared/program/output.h"

namespace audio::speech_consent_check {

namespace {

using platform::authorization::Service;
using platform::authorization::Status;

// The speech recogniser's number for an authorized status.
constexpr int kSpeechAuthorized = 3;

// Asks for the permission and waits, without a time-out, for the completion, which runs on a
// thread of the platform's choosing: it stores what `granted` makes of the status, then signals.
template <typename Granted>
bool requestAndWait(Service service, Granted granted) {
  std::binary_semaphore answered{0};
  bool flag = false;
  platform::authorization::request(service, [&](Status status) {
    flag = granted(status);
    answered.release();
  });
  answered.acquire();
  return flag;
}

}  // namespace

void checkPermissions() {
  // Capture-device access answers with a boolean: granted or not.
  const bool microphone =
      requestAndWait(Service::microphone, [](Status status) { return status == Status::authorized; });
  const bool speech = requestAndWait(Service::speechRecognition, [](Status status) {
    return platform::authorization::rawValue(Service::speechRecognition, status) == kSpeechAuthorized;
  });
  const auto line = json::writeCompact(json::Value::object({{"microphone", microphone}, {"speech", speech}}));
  program::writeStdout((line ? *line : std::string(kFallbackLine)) + "\n");
}

int run(const std::vector<std::string>&) {
  checkPermissions();
  return 0;
}

}  // namespace audio::speech_consent_check
