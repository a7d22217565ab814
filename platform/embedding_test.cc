#include "platform/embedding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/testing.h"

namespace platform::embedding {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::vector<double> vectorOf(std::string_view text) {
  auto v = vector(Model{"en"}, text);
  EXPECT_TRUE(v) << text;
  return v.value_or(std::vector<double>(kDimension, 0.0));
}

double cosine(std::string_view a, std::string_view b) {
  const auto va = vectorOf(a), vb = vectorOf(b);
  double dot = 0;
  for (std::size_t i = 0; i < kDimension; ++i) dot += va[i] * vb[i];
  return dot;  // both have unit length
}

TEST(EmbeddingTest, TheWorldSaysWhichLanguagesHaveAModel) {
  struct Case {
    const char* world;
    const char* language;
    bool present;
  };
  const Case cases[] = {
      {"{}", "en", true},
      {"{}", "fr", false},
      {R"({"sentenceEmbedding": {}})", "en", true},
      {R"({"sentenceEmbedding": {"languages": []}})", "en", false},
      {R"({"sentenceEmbedding": {"languages": ["fr", "de"]}})", "de", true},
      {R"({"sentenceEmbedding": {"languages": ["fr", "de"]}})", "en", false},
  };
  for (const Case& c : cases) {
    testing::ScopedWorld world(c.world);
    auto model = sentenceEmbedding(c.language);
    EXPECT_EQ(model.has_value(), c.present) << c.world << " " << c.language;
    if (model) {
      EXPECT_EQ(model->language, c.language);
    }
  }
}

TEST(EmbeddingTest, AVectorHasTheDimensionAndUnitLengthAndNeverChanges) {
  const auto v = vectorOf("The quick brown fox jumps over the lazy dog");
  ASSERT_EQ(v.size(), kDimension);
  double norm = 0;
  for (double x : v) norm += x * x;
  EXPECT_NEAR(norm, 1.0, 1e-12);
  EXPECT_EQ(v, vectorOf("The quick brown fox jumps over the lazy dog"));
  // Each language's model places the same words elsewhere.
  EXPECT_NE(v, vector(Model{"fr"}, "The quick brown fox jumps over the lazy dog"));
}

TEST(EmbeddingTest, SimilarTextsLieCloserThanUnrelatedOnes) {
  const char* text = "the meeting starts at ten tomorrow morning";
  EXPECT_GT(cosine(text, "tomorrow morning the meeting starts at ten"), 0.99);  // same words
  EXPECT_GT(cosine(text, "the meetings start at ten tomorrow"), 0.6);
  EXPECT_LT(cosine(text, "quarterly revenue grew by eleven percent"), 0.3);
  EXPECT_GT(cosine(text, "the meetings start at ten tomorrow"),
            cosine(text, "quarterly revenue grew by eleven percent") + 0.4);
}

TEST(EmbeddingTest, LetterCaseCompositionAndPunctuationDoNotMatter) {
  EXPECT_EQ(vectorOf("Caf\u00E9, OPEN!"), vectorOf("cafe\u0301 open"));
}

TEST(EmbeddingTest, ATextWithoutLettersOrDigitsGetsNoVector) {
  struct Case {
    const char* text;
    bool vector;
  };
  const Case cases[] = {
      {"", false},          {" \t\n", false}, {"?!... --- ///", false}, {"\U0001F389\U0001F1EB\U0001F1F7", false},
      {"a", true},          {"42", true},     {"\u0663", true},         {"\u4F60\u597D", true},
      {"!!! ok !!!", true},
  };
  for (const Case& c : cases) EXPECT_EQ(vector(Model{"en"}, c.text).has_value(), c.vector) << c.text;
}

TEST(EmbeddingTest, TheJournalRecordsTheModelAndTheText) {
  testing::ScopedWorld world(R"({"sentenceEmbedding": {"languages": ["en"]}})");
  testing::JournalCapture journal;
  sentenceEmbedding("en");
  vector(Model{"en"}, "say \"hi\"");
  EXPECT_THAT(journal.lines(), ElementsAre(R"({"op":"sentenceEmbedding","language":"en"})",
                                           R"({"op":"embeddingVector","language":"en","text":"say \"hi\""})"));
}

TEST(EmbeddingTest, MalformedSectionsNameThePlace) {
  struct Case {
    const char* world;
    const char* message;
  };
  const Case cases[] = {
      {R"({"sentenceEmbedding": true})", "at /sentenceEmbedding: must be an object"},
      {R"({"sentenceEmbedding": {"languages": "en"}})", "at /sentenceEmbedding/languages: must be an array"},
      {R"({"sentenceEmbedding": {"languages": ["en", 3]}})", "at /sentenceEmbedding/languages/1: must be a language"},
  };
  for (const Case& c : cases) {
    try {
      World::parse(c.world, "w");
      ADD_FAILURE() << c.world;
    } catch (const WorldError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

}  // namespace
}  // namespace platform::embedding
