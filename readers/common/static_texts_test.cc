#include "readers/common/static_texts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/testing.h"

namespace readers {
namespace {

using platform::testing::attributesRead;
using platform::testing::JournalCapture;
using platform::testing::ScopedWorld;
using platform::testing::staticText;
using platform::testing::worldWithElement;
using ::testing::ElementsAre;

// The desktop mail readers' limit.
constexpr int kDepthLimit = 30;

TEST(CollectStaticTextsTest, StaticTextsTrimmedInTreeOrder) {
  ScopedWorld w(worldWithElement(R"({"$id": "pane", "AXChildren": [)" + staticText("  Hi Sam,\n") + ", " +
                                 staticText(" \n\t") + ", " + staticText("") +
                                 R"(, {"AXRole": "AXStaticText", "AXValue": 7},
      {"AXRole": "AXTextArea", "AXValue": "not a static text", "AXChildren": [)" +
                                 staticText("inside") + R"(]},
      {"AXRole": "AXStaticText", "AXValue": "parent", "AXChildren": [)" +
                                 staticText("child") + "]}, " + staticText("inside") + "]}"));
  EXPECT_THAT(collectStaticTexts(w.element("pane"), kDepthLimit),
              ElementsAre("Hi Sam,", "inside", "parent", "child", "inside"));
}

TEST(CollectStaticTextsTest, ACycleIsReadOnce) {
  ScopedWorld w(
      worldWithElement(R"({"$id": "pane", "AXChildren": [{"$id": "t", "AXRole": "AXStaticText", "AXValue": "once",
      "AXChildren": [{"$ref": "pane"}, {"$ref": "t"}]}]})"));
  JournalCapture journal;
  EXPECT_THAT(collectStaticTexts(w.element("pane"), kDepthLimit), ElementsAre("once"));
  EXPECT_THAT(attributesRead(journal.lines(), "t"), ElementsAre("AXRole", "AXValue", "AXChildren"));
}

}  // namespace
}  // namespace readers
