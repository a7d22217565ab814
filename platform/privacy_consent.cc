#include "platform/privacy_consent.h"

#include <unistd.h>

#include <mutex>
#include <thread>

#include "platform/consent_framework/host.h"
#include "platform/desktop.h"

namespace platform::privacy_consent {

namespace {

// Where the simulated system's files lie: one system folder per form of the framework, each
// holding the platform's paths below it (set by the build).
constexpr std::string_view kSystemRoot = SIMDESK_SYSTEM_ROOT;

std::string_view installationFolder(Framework framework) {
  switch (framework) {
    case Framework::installed:
      return "installed";
    case Framework::withoutPreflight:
      return "withoutPreflight";
    case Framework::withoutRequest:
      return "withoutRequest";
    case Framework::missing:
      break;
  }
  return {};
}

void record(std::string_view op, std::string_view member, std::string_view value) {
  journal::Line(op).text(member, value).record();
}

// Requests answer on threads of their own while the main thread may ask again.
std::mutex& lock() {
  static std::mutex m;
  return m;
}

ServiceConsent& consent(std::string_view service) {
  auto& services = currentWorld().consent.services;
  auto found = services.find(service);
  if (found == services.end()) found = services.emplace(std::string(service), ServiceConsent{}).first;
  return found->second;
}

}  // namespace

std::string frameworkLoadPath(std::string_view systemPath) {
  record("frameworkPath", "path", systemPath);
  const std::string_view folder = installationFolder(currentWorld().consent.framework);
  if (folder.empty() || !systemPath.starts_with('/')) return std::string(systemPath);
  std::string path = std::string(kSystemRoot) + "/" + std::string(folder) + std::string(systemPath);
  if (access(path.c_str(), F_OK) != 0) return std::string(systemPath);
  return path;
}

std::int32_t preflight(std::string_view service) {
  std::lock_guard<std::mutex> guard(lock());
  record("consentPreflight", "service", service);
  return consent(service).preflight;
}

void request(std::string_view service, std::function<void(bool)> completion) {
  bool granted;
  {
    std::lock_guard<std::mutex> guard(lock());
    record("consentRequest", "service", service);
    ServiceConsent& c = consent(service);
    // Only an undetermined service asks the user; the answer then stands.
    if (c.preflight != 0 && c.preflight != 1) c.preflight = c.answer ? 0 : 1;
    granted = c.preflight == 0;
  }
  std::thread([completion = std::move(completion), granted] { completion(granted); }).detach();
}

}  // namespace platform::privacy_consent

// The host side of the stand-in framework (consent_framework/host.h).
extern "C" {

std::int32_t simdeskConsentPreflight(platform::cf::StringRef service) {
  return platform::privacy_consent::preflight(service ? std::string_view(service->text()) : std::string_view());
}

void simdeskConsentRequest(platform::cf::StringRef service, platform::cf::BooleanBlock completion) {
  platform::privacy_consent::request(service ? std::string_view(service->text()) : std::string_view(),
                                     [completion](bool granted) {
                                       if (completion.invoke) completion.invoke(completion.context, granted);
                                     });
}
}
