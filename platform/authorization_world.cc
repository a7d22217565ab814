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
  section.members(value, below,
                  {{"status", [&](const Json& v) { permission.status = statusAt(section, v, below + "/status"); }},
                   {"answer", [&](const Json& v) { permission.answer = statusAt(section, v, below + "/answer"); }}});
}

}  // namespace

void readAuthorization(const Section& section, authorization::Permissions& permissions) {
  section.members(
      section.value(), "",
      {{"microphone", [&](const Json& v) { readPermission(section, v, "/microphone", permissions.microphone); }},
       {"speechRecognition",
        [&](const Json& v) { readPermission(section, v, "/speechRecognition", permissions.speechRecognition); }}});
}

}  // namespace platform::world_section
