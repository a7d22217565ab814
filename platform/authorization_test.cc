#include "platform/authorization.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

#include "platform/testing.h"

namespace platform::authorization {
namespace {

using ::testing::ElementsAre;

Status requestAndWait(Service service) {
  std::promise<Status> answered;
  request(service, [&](Status s) { answered.set_value(s); });
  return answered.get_future().get();
}

TEST(AuthorizationTest, AnUndecidedPermissionTakesTheUsersAnswerOnce) {
  testing::ScopedWorld world(R"({"authorization": {
      "microphone": {"status": "notDetermined", "answer": "denied"},
      "speechRecognition": {"status": "restricted", "answer": "authorized"}}})");
  testing::JournalCapture journal;
  EXPECT_EQ(status(Service::microphone), Status::notDetermined);
  EXPECT_EQ(requestAndWait(Service::microphone), Status::denied);
  EXPECT_EQ(status(Service::microphone), Status::denied);
  // Restricted is decided: the request answers at once without asking.
  EXPECT_EQ(requestAndWait(Service::speechRecognition), Status::restricted);
  EXPECT_THAT(journal.lines(), ElementsAre(R"({"op":"authorizationStatus","service":"microphone"})",
                                           R"({"op":"requestAuthorization","service":"microphone"})",
                                           R"({"op":"authorizationStatus","service":"microphone"})",
                                           R"({"op":"requestAuthorization","service":"speechRecognition"})"));
}

TEST(AuthorizationTest, WithoutASectionBothAreAuthorized) {
  testing::ScopedWorld world("{}");
  EXPECT_EQ(status(Service::microphone), Status::authorized);
  EXPECT_EQ(requestAndWait(Service::speechRecognition), Status::authorized);
}

TEST(AuthorizationTest, EachServiceNumbersItsStatusesItsOwnWay) {
  EXPECT_EQ(rawValue(Service::microphone, Status::restricted), 1);
  EXPECT_EQ(rawValue(Service::microphone, Status::denied), 2);
  EXPECT_EQ(rawValue(Service::speechRecognition, Status::denied), 1);
  EXPECT_EQ(rawValue(Service::speechRecognition, Status::restricted), 2);
  EXPECT_EQ(rawValue(Service::speechRecognition, Status::authorized), 3);
  EXPECT_EQ(rawValue(Service::microphone, Status::notDetermined), 0);
}

TEST(AuthorizationTest, MalformedSectionsNameThePlace) {
  EXPECT_THROW(World::parse(R"({"authorization": {"microphone": {"status": "maybe"}}})", "w"), WorldError);
  try {
    World::parse(R"({"authorization": {"speechRecognition": {"answer": 3}}})", "w");
    ADD_FAILURE();
  } catch (const WorldError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("at /authorization/speechRecognition/answer: must be notDetermined"));
  }
}

}  // namespace
}  // namespace platform::authorization
