#include "platform/authorization.h"

#include <mutex>
#include <string>
#include <thread>

#include "platform/desktop.h"

namespace platform::authorization {

namespace {

const char* name(Service service) { return service == Service::microphone ? "microphone" : "speechRecognition"; }

Permission& permission(Service service) {
  World& world = currentWorld();
  return service == Service::microphone ? world.permissions.microphone : world.permissions.speechRecognition;
}

void record(const char* op, Service service) { journal::Line(op).text("service", name(service)).record(); }

// Requests and status reads may come from the completion threads of earlier requests.
std::mutex& lock() {
  static std::mutex m;
  return m;
}

}  // namespace

int rawValue(Service service, Status status) {
  switch (status) {
    case Status::notDetermined:
      return 0;
    case Status::restricted:
      return service == Service::microphone ? 1 : 2;
    case Status::denied:
      return service == Service::microphone ? 2 : 1;
    case Status::authorized:
      return 3;
  }
  return 0;
}

Status status(Service service) {
  std::lock_guard<std::mutex> guard(lock());
  record("authorizationStatus", service);
  return permission(service).status;
}

void request(Service service, std::function<void(Status)> completion) {
  Status answer;
  {
    std::lock_guard<std::mutex> guard(lock());
    record("requestAuthorization", service);
    Permission& p = permission(service);
    // The user is asked only while the permission is undecided; the answer then stands.
    if (p.status == Status::notDetermined) p.status = p.answer;
    answer = p.status;
  }
  std::thread([completion = std::move(completion), answer] { completion(answer); }).detach();
}

}  // namespace platform::authorization
