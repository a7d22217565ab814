#include "audio/common/access_request.h"

#include <gtest/gtest.h>

#include "platform/testing.h"

namespace audio {
namespace {

namespace authorization = platform::authorization;
using authorization::Service;
using authorization::Status;

TEST(RequestAccessAndWait, GivesTheStatusAfterTheUsersAnswer) {
  struct Case {
    const char* permission;
    Status expected;
  } cases[] = {
      {R"({"status":"notDetermined","answer":"authorized"})", Status::authorized},
      {R"({"status":"notDetermined","answer":"denied"})", Status::denied},
      {R"({"status":"restricted","answer":"authorized"})", Status::restricted},  // decided: no question
      {R"({"status":"denied"})", Status::denied},
      {R"({})", Status::authorized},
  };
  for (const Case& c : cases) {
    platform::testing::ScopedWorld world(std::string(R"({"authorization":{"speechRecognition":)") + c.permission +
                                         "}}");
    EXPECT_EQ(requestAccessAndWait(Service::speechRecognition), c.expected) << c.permission;
  }
}

TEST(RequestAccessAndWait, AsksBeforeReadingTheStatus) {
  platform::testing::ScopedWorld world(R"({})");
  platform::testing::JournalCapture journal;
  requestAccessAndWait(Service::microphone);
  EXPECT_EQ(journal.lines(), (std::vector<std::string>{R"({"op":"requestAuthorization","service":"microphone"})",
                                                       R"({"op":"authorizationStatus","service":"microphone"})"}));
}

}  // namespace
}  // namespace audio
