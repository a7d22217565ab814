#include "audio/captureConsentCheck/driver.h"

#include <semaphore>

#include "shared/program/output.h"

namespace audio::capture_consent_check {

namespace {

void writeLine(std::string_view line) { program::writeStdout(std::string(line) + "\n"); }

}  // namespace

ProgramState startUp(std::vector<std::string> args) {
  ProgramState state{.args = std::move(args)};
  state.apiHandle = consent::openFramework(kFrameworkPath).handle;
  state.preflightSPI = consent::findPreflight(state.apiHandle);
  state.requestSPI = consent::findRequest(state.apiHandle);
  return state;
}

std::string_view captureConsentCheck(const ProgramState& state) {
  if (!state.preflightSPI) return kPreflightMissingLine;
  const platform::cf::String service(consent::kAudioCaptureService);
  switch (state.preflightSPI(&service, nullptr)) {
    case 1:
      return kDeniedLine;
    case 0:
      return kGrantedLine;
    default:
      return kUnknownLine;
  }
}

void requestAudioCapturePermission(const ProgramState& state) {
  if (!state.requestSPI) {
    writeLine(kRequestMissingLine);
    return;
  }
  // The completion, on the framework's thread, writes the answer and ends the run: the main
  // thread, which writes nothing meanwhile, only waits for that.
  std::binary_semaphore ended{0};
  const platform::cf::BooleanBlock completion{[](void* context, bool granted) {
                                                writeLine(granted ? kGrantedLine : kDeniedLine);
                                                static_cast<std::binary_semaphore*>(context)->release();
                                              },
                                              &ended};
  const platform::cf::String service(consent::kAudioCaptureService);
  state.requestSPI(&service, nullptr, &completion);
  ended.acquire();
}

int run(const std::vector<std::string>& args) {
  const ProgramState state = startUp(args);
  if (state.args.size() > 1 && state.args[1] == "request")
    requestAudioCapturePermission(state);
  else
    writeLine(captureConsentCheck(state));
  return 0;
}

}  // namespace audio::capture_consent_check
