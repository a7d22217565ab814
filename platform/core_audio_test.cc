#include "platform/core_audio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing.h"

namespace platform::core_audio {
namespace {

using ::testing::ElementsAre;

// What a program hands over reaches the journal whole: a description's keys sorted at every
// level (a key given twice once, with its last value, at its sorted place) and a tap's processes
// in their order, whether or not the call then succeeds.
TEST(CoreAudioJournalTest, DescriptionsAsHandedOver) {
  using V = PlistValue;
  const Plist tap = {{"uid", V::of(std::string("T/1"))}, {"drift", V::of(true)}};
  const Plist description = {
      {"uid", V::of(std::string("D\"\x01"))},       {"private", V::of(true)},
      {"taps", V::of(std::vector<Plist>{tap, {}})}, {"name", V::of(std::string("first"))},
      {"master", V::of(std::string("Speakers"))},   {"name", V::of(std::string("last"))},
      {"subdevices", V::of(std::vector<Plist>{})},  {"stacked", V::of(false)},
  };
  const TapDescription processes{{42, 7, 4294967295u}, false, "U", 1};
  platform::testing::ScopedWorld world("{}");
  platform::testing::JournalCapture journal;
  ObjectID device = kUnknownObject, processTap = kUnknownObject;
  createAggregateDevice(description, &device);
  createProcessTap(processes, &processTap);
  EXPECT_THAT(journal.lines(),
              ElementsAre(R"({"op":"createAggregateDevice","description":{"master":"Speakers","name":"last",)"
                          R"("private":true,"stacked":false,"subdevices":[],"taps":[{"drift":true,"uid":"T/1"},{}],)"
                          R"("uid":"D\"\u0001"}})",
                          R"({"op":"createProcessTap","processes":[42,7,4294967295],"mono":false,)"
                          R"("muteBehavior":1,"uuid":"U"})"));
}

}  // namespace
}  // namespace platform::core_audio
