#include "audio/audio-capture-consent/driver.h"

#include <semaphore>

#include "audio/consent-common/framework.h"
#include "shared/events/event_line.h"

namespace audio::audio_capture_consent {

namespace {

void emitMessage(std::string_view event, std::string_view message) {
  events::emitEvent(event, json::Value::object({{"message", message}}));
}
void log(std::string_view message) { emitMessage("log", message); }
void error(std::string_view message) { emitMessage("error", message); }

void permissionResult(bool granted, std::string_view status) {
  events::emitEvent("permissionResult", json::Value::object({{"granted", granted}, {"status", status}}));
}
// The result when no answer could be had.
void permissionFailure(std::string_view why) {
  events::emitEvent("permissionResult", json::Value::object({{"granted", false}, {"error", why}}));
}

}  // namespace

std::string_view preflightText(std::int32_t value) {
  switch (value) {
    case 0:
      return "granted";
    case 1:
      return "denied";
    default:
      return "undetermined";
  }
}

std::string preflightMessage(std::int32_t value) {
  return "TCCAccessPreflight result: " + std::to_string(value) + " (" + std::string(preflightText(value)) + ")";
}

std::string unknownCommandMessage(std::string_view command) {
  return "Unknown command: " + std::string(command) + ". Use 'check', 'request', or 'auto'.";
}

void* loadTCCFramework() {
  const consent::OpenedFramework opened = consent::openFramework(kFrameworkPath);
  if (!opened.handle) {
    error("Failed to load TCC.framework: " + (opened.error.empty() ? std::string("unknown error") : opened.error));
    return nullptr;
  }
  log("TCC.framework loaded successfully");
  return opened.handle;
}

std::int32_t captureConsentCheck(void* framework) {
  const consent::TCCAccessPreflightFunction preflight = consent::findPreflight(framework);
  if (!preflight) {
    error("Failed to find TCCAccessPreflight symbol");
    return -1;
  }
  const platform::cf::String service(consent::kAudioCaptureService);
  const std::int32_t value = preflight(&service, nullptr);
  log(preflightMessage(value));
  return value;
}

void requestAudioCapturePermission(void* framework) {
  const consent::TCCAccessRequestFunction request = consent::findRequest(framework);
  if (!request) {
    error("Failed to find TCCAccessRequest symbol");
    permissionFailure("TCCAccessRequest not found");
    return;
  }
  log("Calling TCCAccessRequest \u2014 user will see System Audio prompt");
  // The completion runs on the framework's thread: it stores the answer, then signals; the
  // answer is read only after the wait, so the semaphore orders the two.
  struct Answer {
    std::binary_semaphore answered{0};
    bool granted = false;
  } answer;
  const platform::cf::BooleanBlock completion{[](void* context, bool granted) {
                                                auto* a = static_cast<Answer*>(context);
                                                a->granted = granted;
                                                a->answered.release();
                                              },
                                              &answer};
  const platform::cf::String service(consent::kAudioCaptureService);
  request(&service, nullptr, &completion);
  answer.answered.acquire();
  permissionResult(answer.granted, answer.granted ? "granted" : "denied");
}

int run(const std::vector<std::string>& args) {
  const std::string command = args.size() > 1 ? args[1] : "auto";
  log("Audio Capture Consent tool started, command: " + command);
  void* framework = loadTCCFramework();
  if (!framework) {
    permissionFailure("Failed to load TCC.framework");
    return 1;
  }
  if (command == "check") {
    const std::int32_t value = captureConsentCheck(framework);
    permissionResult(value == consent::kTCCAccessGranted, preflightText(value));
  } else if (command == "request") {
    requestAudioCapturePermission(framework);
  } else if (command == "auto") {
    if (captureConsentCheck(framework) == consent::kTCCAccessGranted)
      permissionResult(/*granted=*/true, "granted");
    else
      requestAudioCapturePermission(framework);
  } else {
    // The process ends here; the framework stays open.
    error(unknownCommandMessage(command));
    return 1;
  }
  consent::closeFramework(framework);
  return 0;
}

}  // namespace audio::audio_capture_consent
