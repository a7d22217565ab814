#include "readers/chat-browser/teams/message_description.h"

#include <array>
#include <string>
#include <vector>

#include "shared/text/regex.h"
#include "shared/text/text.h"

namespace teams::browser {
namespace {

// Texts of the page's own controls; a description holding one is no message.
constexpr std::array<std::string_view, 15> kUiLabels = {
    "More message options", "Type a message", "Actions for", "Find in chat", "Video call",
    "Audio call",           "Start a group chat", "Your profile", "Chat actions", "Sidepane Features",
    "Attach",               "Emoji",          "Apps",         "Resize",       "Profile picture",
};

constexpr std::array<std::string_view, 9> kDayWords = {"Today",    "Yesterday", "Monday",   "Tuesday", "Wednesday",
                                                       "Thursday", "Friday",    "Saturday", "Sunday"};

constexpr std::string_view kFullDate =
    R"((\d{1,2})\s+(January|February|March|April|May|June|July|August|September|October|November|December)\s+(\d{4})\s+(\d{1,2}:\d{2})$)";

// Words that never belong to a sender's name at the end of a message.
constexpr std::array<std::string_view, 60> kCommonWords = {
    "the",   "a",     "an",     "is",    "are",  "was",   "were",   "it",     "you",   "me",   "hi",    "hello",
    "hey",   "yes",   "no",     "ok",    "okay", "thanks", "thank", "please", "sorry", "sure", "great", "good",
    "bad",   "nice",  "well",   "just",  "can",  "could", "would",  "will",   "should", "have", "has",   "do",
    "does",  "did",   "done",   "i",     "we",   "they",  "he",     "she",    "this",  "that", "these", "those",
    "here",  "there", "what",   "why",   "how",  "when",  "where",  "who",    "which", "import", "from", "sent",
};

bool isCommonWord(const std::string& lowered) {
  for (auto word : kCommonWords)
    if (lowered == word) return true;
  return false;
}

// A word that may be part of a name: not a common word, and starting with a letter.
bool mayBeName(const std::string& word) {
  if (isCommonWord(text::lowercased(word))) return false;
  return !word.empty() && text::isLetter(text::toCodePoints(word).front());
}

}  // namespace

std::optional<TeamsMessage> parseTeamsMessageDescription(std::string_view description) {
  for (auto label : kUiLabels)
    if (text::contains(description, label)) return std::nullopt;
  if (!text::hasSuffixCanonical(description, ".")) return std::nullopt;
  std::string body = text::dropLastCharacters(description, 1);
  if (text::hasPrefixCanonical(body, "Sent ")) body = text::dropFirstCharacters(body, 5);

  std::string date;
  std::string time;
  std::string senderPart;
  if (auto at = text::findLast(body, " at ")) {
    time = text::trimBlanks(std::string_view(body).substr(*at + 4));
    const std::string before = body.substr(0, *at);
    for (auto day : kDayWords) {
      if (text::hasSuffixCanonical(before, " " + std::string(day))) {
        date = day;
        senderPart = text::dropLastCharacters(before, text::characterCount(day) + 1);
        break;
      }
    }
    if (date.empty()) senderPart = before;
  } else {
    const text::Regex* fullDate = text::Regex::get(kFullDate);
    if (!fullDate) return std::nullopt;
    auto match = fullDate->firstMatch(body);
    if (!match) return std::nullopt;
    date = *match->group(1) + " " + *match->group(2);
    time = *match->group(4);
    senderPart = text::trimBlanks(std::string_view(body).substr(0, match->whole().begin));
  }

  // The sender is the last one or two name-like words; what comes before them is the message.
  std::string sender;
  std::string message = senderPart;
  const std::vector<std::string> words = text::split(senderPart, " ");
  if (words.size() >= 2) {
    std::size_t start = words.size();
    int accepted = 0;
    for (std::size_t i = words.size(); i-- > 0;) {
      if (!mayBeName(words[i])) break;
      start = i;
      if (++accepted == 2) break;
    }
    if (accepted > 0) {
      sender = text::join(std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(start), words.end()), " ");
      message = text::join(std::vector<std::string>(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(start)), " ");
    }
  }
  message = text::trimBlanks(message);
  sender = text::trimBlanks(sender);
  if (message.empty()) return std::nullopt;
  return TeamsMessage{sender.empty() ? "Unknown" : sender, message, time, date.empty() ? "Today" : date};
}

}  // namespace teams::browser
