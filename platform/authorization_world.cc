// The authorization section of the world file: the microphone and speech-recognition
// permissions, each with its status and the user's answer to a request.
#include <array>
#include <string_view>

#include "platform/world_section.h"

namespace platform::world_section {

namespace {

struct StatusName {
  std::string_view name;
  authorization::Status status;
};
constexpr std::array<StatusName, 4> kStatuses = {{{"notDetermined", authorization::Status::notDetermined},
                                                  {"restricted", authorization::Status::restricted},
                                                  {"denied", authorization::Status::denied},
                                                  {"authorized", authorization::Status::authorized}}};

authorization::Status statusAt(const Section& section, const Json& value, const std::string& below) {
  if (value.is_string())
    for (const StatusName& s : kStatuses)
      if (value.get_ref<const std::string&>() == s.name) return s.status;
  section.fail(below, "must be notDetermined, restricted, denied or authorized");
}

void readPermission(const Section& section, const Json& value, const std::string& below,
                    authorization::Permission& permission) {
  section.object(value, below);
  if (const Json* status = member(value, "status")) permission.status = statusAt(section, *status, below + "/status");
  if (const Json* answer = member(value, "answer")) permission.answer = statusAt(section, *answer, below + "/answer");
}

}  // namespace

void readAuthorization(const Section& section, authorization::Permissions& permissions) {
  const Json& value = section.object(section.value(), "");
  if (const Json* m = member(value, "microphone")) readPermission(section, *m, "/microphone", permissions.microphone);
  if (const Json* s = member(value, "speechRecognition"))
    readPermission(section, *s, "/speechRecognition", permissions.speechRecognition);
}

}  // namespace platform::world_section
