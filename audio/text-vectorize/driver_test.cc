#include "audio/text-vectorize/driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/embedding.h"
#include "platform/testing.h"

namespace audio::text_vectorize {
namespace {

std::string times(std::size_t n, std::string_view piece) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

TEST(TextVectorizeTest, TheCutKeepsTheFirst500UserPerceivedCharacters) {
  struct Case {
    const char* name;
    std::string text;
    std::string cut;
  };
  const std::string a499 = times(499, "a");
  const Case cases[] = {
      {"empty", "", ""},
      {"shorter", "hello world", "hello world"},
      {"exactly 500", times(500, "a"), times(500, "a")},
      {"600 letters", times(600, "a"), times(500, "a")},
      {"letter with combining mark counts once", a499 + "e\u0301" + "xyz", a499 + "e\u0301"},
      {"600 letters with two marks each", times(600, "o\u0308\u0304"), times(500, "o\u0308\u0304")},
      {"flags", times(600, "\U0001F1EB\U0001F1F7"), times(500, "\U0001F1EB\U0001F1F7")},
      {"emoji sequence with joiners and a skin tone", a499 + "\U0001F469\U0001F3FD\u200D\U0001F4BB" + "b",
       a499 + "\U0001F469\U0001F3FD\u200D\U0001F4BB"},
      {"a line break of two code points counts once", times(600, "\r\n"), times(500, "\r\n")},
      {"Hangul syllable from jamo", times(600, "\u1100\u1161\u11A8"), times(500, "\u1100\u1161\u11A8")},
  };
  for (const Case& c : cases) EXPECT_EQ(cutText(c.text), c.cut) << c.name;
}

TEST(TextVectorizeTest, ArgumentsAreJoinedWithOneBlankWhateverTheyHold) {
  struct Case {
    std::vector<std::string> args;
    std::string text;
  };
  const Case cases[] = {
      {{"text-vectorize"}, ""},
      {{"text-vectorize", "hello", "world"}, "hello world"},
      {{"text-vectorize", "a", "", "b"}, "a  b"},
      {{"text-vectorize", "--help", "-x"}, "--help -x"},
      {{"text-vectorize", " padded "}, " padded "},
  };
  for (const Case& c : cases) EXPECT_EQ(joinArguments(c.args), c.text);
}

TEST(TextVectorizeTest, TheRecordHasItsMembersInKeyOrderAndOnlyThosePresent) {
  struct Case {
    const char* name;
    EmbeddingOutput output;
    std::optional<std::string> document;
  };
  const Case cases[] = {
      {"success",
       {.success = true, .text = "a/b \u00E9", .vector = std::vector<double>{0.5, -0.25, 0}, .dimension = 3},
       "{\n  \"dimension\" : 3,\n  \"success\" : true,\n  \"text\" : \"a\\/b \u00E9\",\n  \"vector\" : [\n    0.5,\n"
       "    -0.25,\n    0\n  ]\n}"},
      {"failure",
       {.text = "x\n", .error = "Failed"},
       "{\n  \"error\" : \"Failed\",\n  \"success\" : false,\n  \"text\" : \"x\\n\"\n}"},
      {"a value JSON cannot hold",
       {.success = true, .text = "x", .vector = std::vector<double>{1.0 / 0.0}, .dimension = 1},
       std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(outputDocument(c.output), c.document) << c.name;
}

TEST(TextVectorizeTest, EachValueReadsBackToTheSameDouble) {
  const std::vector<double> values = {0.1, 1.0 / 3, -2.5e-8, 0.04419417382415922, 1e300, -0.0};
  const auto document = outputDocument({.success = true, .text = "", .vector = values, .dimension = 6});
  ASSERT_TRUE(document);
  std::size_t at = document->find('[');
  for (double v : values) {
    at = document->find_first_of("-0123456789", at);
    char* end = nullptr;
    EXPECT_EQ(std::strtod(document->c_str() + at, &end), v);
    at = static_cast<std::size_t>(end - document->c_str());
  }
}

TEST(TextVectorizeTest, EmbedSentence) {
  const std::string long600 = times(60, "the words ");
  struct Case {
    const char* name;
    const char* world;
    std::string text;
    std::string language;
    bool success;
    std::string recordText;
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {"embedded", "{}", "hello world", "en", true, "hello world", std::nullopt},
      {"cut to 500", "{}", long600, "en", true, long600.substr(0, 500), std::nullopt},
      {"no model", R"({"sentenceEmbedding": {"languages": []}})", long600, "en", false, long600,
       "Failed to load sentence embedding model for language: en"},
      {"another language's model only", R"({"sentenceEmbedding": {"languages": ["fr"]}})", "bonjour", "en", false,
       "bonjour", "Failed to load sentence embedding model for language: en"},
      {"that language asked for", R"({"sentenceEmbedding": {"languages": ["fr"]}})", "bonjour", "fr", true, "bonjour",
       std::nullopt},
      {"refused keeps the whole input", "{}", times(600, "!"), "en", false, times(600, "!"),
       "Failed to generate embedding vector. Text may be too long or contain unsupported characters."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::testing::ScopedWorld world(c.world);
    const EmbeddingOutput out = embedSentence(c.text, c.language);
    EXPECT_EQ(out.success, c.success);
    EXPECT_EQ(out.text, c.recordText);
    EXPECT_EQ(out.error, c.error);
    if (c.success) {
      // The vector is the model's, of the text as embedded.
      EXPECT_EQ(out.vector, platform::embedding::vector({c.language}, c.recordText));
      EXPECT_EQ(out.dimension, 512);
    } else {
      EXPECT_FALSE(out.vector);
      EXPECT_FALSE(out.dimension);
    }
  }
}

TEST(TextVectorizeTest, WithoutArgumentsTheUsageAndStatus1) {
  EXPECT_EQ(platform::testing::runCapturing(run, {"text-vectorize"}, 1),
            "Usage: text-vectorize \"<text to embed>\"\nOutput: JSON with 512-dimension embedding vector\n");
}

}  // namespace
}  // namespace audio::text_vectorize
