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
  if (!value.is_object()) section.fail(below, "must be an object");
  if (auto status = value.find("status"); status != value.end())
    permission.status = statusAt(section, *status, below + "/status");
  if (auto answer = value.find("answer"); answer != value.end())
    permission.answer = statusAt(section, *answer, below + "/answer");
}

}  // namespace

void readAuthorization(const Section& section) {
  const Json& value = section.value();
  if (!value.is_object()) section.fail("", "must be an object");
  if (auto m = value.find("microphone"); m != value.end())
    readPermission(section, *m, "/microphone", section.world().microphone);
  if (auto s = value.find("speechRecognition"); s != value.end())
    readPermission(section, *s, "/speechRecognition", section.world().speechRecognition);
}

}  // namespace platform::world_section
