#include "audio/processAudioTap/audio_objects.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing.h"

namespace audio::process_audio_tap {
namespace {

using platform::testing::ScopedWorld;
using ::testing::ElementsAre;

// Two processes (one with an empty bundle identifier, one whose identifier cannot be read), an
// output device and failures the cases switch on.
std::string world(std::string_view failures = "{}") {
  return R"({"audio": {
    "processes": [
      {"object": 201, "pid": 500, "name": "Google Chrome", "bundleIdentifier": "com.google.Chrome", "running": 1},
      {"object": 202, "pid": 501, "bundleIdentifier": "", "running": 2},
      {"object": 203, "pid": 502, "name": "caf\u00e9", "running": true}
    ],
    "devices": [{"id": 80, "uid": "BuiltInSpeakerDevice"}, {"id": 81}],
    "defaultSystemOutputDevice": 80,
    "failures": )" +
         std::string(failures) + "}}";
}

TEST(AudioObjectsTest, ProcessListInThePlatformsOrder) {
  ScopedWorld w(world());
  EXPECT_THAT(AudioObjectID::readProcessList(),
              ElementsAre(AudioObjectID(201), AudioObjectID(202), AudioObjectID(203)));
}

TEST(AudioObjectsTest, AFailingListReadThrowsItsStatus) {
  for (const char* failing : {R"({"prs#": 560947818})", R"({"1/prs#": -50})"}) {
    ScopedWorld w(world(failing));
    try {
      AudioObjectID::readProcessList();
      ADD_FAILURE() << failing;
    } catch (const AudioError& e) {
      const std::int32_t code = e.code();
      EXPECT_TRUE(code == 560947818 || code == -50);
      EXPECT_NE(e.description().find("AudioError"), std::string::npos);
      EXPECT_NE(e.description().find(std::to_string(code)), std::string::npos);
    }
  }
}

TEST(AudioObjectsTest, PidTranslation) {
  ScopedWorld w(world());
  EXPECT_EQ(AudioObjectID::translatePIDToObjectID(501), AudioObjectID(202));
  EXPECT_EQ(AudioObjectID::translatePIDToObjectID(777), std::nullopt);  // no audio client: answer 0
  EXPECT_EQ(AudioObjectID::translatePIDToObjectID(-1), std::nullopt);
  ScopedWorld failing(world(R"({"id2p": -50})"));
  EXPECT_EQ(AudioObjectID::translatePIDToObjectID(501), std::nullopt);
}

TEST(AudioObjectsTest, ProcessProperties) {
  ScopedWorld w(world());
  EXPECT_EQ(AudioObjectID(201).readPID(), 500);
  EXPECT_EQ(AudioObjectID(999).readPID(), std::nullopt);
  EXPECT_EQ(AudioObjectID(0).readPID(), std::nullopt);
  EXPECT_EQ(AudioObjectID(201).readBundleID(), "com.google.Chrome");
  EXPECT_EQ(AudioObjectID(202).readBundleID(), "");  // empty is a result
  EXPECT_EQ(AudioObjectID(203).readBundleID(), std::nullopt);
  // Running only when the value is exactly 1.
  EXPECT_TRUE(AudioObjectID(201).readIsRunning());
  EXPECT_FALSE(AudioObjectID(202).readIsRunning());
  EXPECT_TRUE(AudioObjectID(203).readIsRunning());
  EXPECT_FALSE(AudioObjectID(999).readIsRunning());
}

TEST(AudioObjectsTest, AFailingSizeOrDataReadOfTheBundleIdentifierGivesNone) {
  ScopedWorld w(world(R"({"201/pbid": -1})"));
  EXPECT_EQ(AudioObjectID(201).readBundleID(), std::nullopt);
  EXPECT_EQ(AudioObjectID(201).readPID(), 500);
}

TEST(AudioObjectsTest, DevicesThrowTheirStatus) {
  ScopedWorld w(world());
  EXPECT_EQ(kSystemObject.readDefaultSystemOutputDevice(), AudioObjectID(80));
  EXPECT_EQ(AudioObjectID(80).readDeviceUID(), "BuiltInSpeakerDevice");
  EXPECT_THROW(AudioObjectID(81).readDeviceUID(), AudioError);  // no UID
  EXPECT_THROW(AudioObjectID(999).readTapFormat(), AudioError);
  ScopedWorld failing(world(R"({"sOut": 1852797029})"));
  try {
    kSystemObject.readDefaultSystemOutputDevice();
    ADD_FAILURE();
  } catch (const AudioError& e) {
    EXPECT_EQ(e.code(), 1852797029);
  }
}

TEST(AudioObjectsTest, ADefaultOutputOfZeroIsPassedOn) {
  ScopedWorld w(R"({"audio": {"defaultSystemOutputDevice": 0}})");
  EXPECT_EQ(kSystemObject.readDefaultSystemOutputDevice(), AudioObjectID(0));
}

TEST(AudioObjectsTest, ProcessNames) {
  ScopedWorld w(world());
  EXPECT_EQ(getProcessName(500), "Google Chrome");
  EXPECT_EQ(getProcessName(502), "caf\u00e9");
  EXPECT_EQ(getProcessName(501), std::nullopt);  // no name in the process table
  EXPECT_EQ(getProcessName(4242), std::nullopt);
}

}  // namespace
}  // namespace audio::process_audio_tap
