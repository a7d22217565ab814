#include "readers/chat-desktop/teams/description_rules.h"

#include <array>
#include <span>
#include <vector>

#include "shared/text/text.h"

namespace teams {
namespace {

// Labels of the window's own controls.
constexpr std::array<std::string_view, 15> kUiLabels = {
    "More message options",
    "Type a message",
    "Actions for",
    "Find in chat",
    "Video call",
    "Audio call",
    "Start a group chat",
    "Your profile",
    "Chat actions",
    "Sidepane Features",
    "Attach",
    "Emoji",
    "Apps",
    "Resize",
    "Profile picture",
};

// Words that never belong to an author name at the end of a message.
constexpr std::array<std::string_view, 60> kCommonWords = {
    "the",  "a",     "an",   "is",   "are",  "was",    "were",  "it",     "you",    "me",     "hi",    "hello",
    "hey",  "yes",   "no",   "ok",   "okay", "thanks", "thank", "please", "sorry",  "sure",   "great", "good",
    "bad",  "nice",  "well", "just", "can",  "could",  "would", "will",   "should", "have",   "has",   "do",
    "does", "did",   "done", "i",    "we",   "they",   "he",    "she",    "this",   "that",   "these", "those",
    "here", "there", "what", "why",  "how",  "when",   "where", "who",    "which",  "import", "from",  "sent",
};

bool isCommonWord(std::string_view lowered) {
  for (auto word : kCommonWords)
    if (lowered == word) return true;
  return false;
}

bool isNameLike(std::string_view word) {
  if (word.empty() || isCommonWord(text::lowercased(word))) return false;
  return text::isLetter(text::firstCodePoint(word));
}

}  // namespace

bool namesInterfaceControl(std::string_view description) {
  for (auto label : kUiLabels)
    if (text::contains(description, label)) return true;
  return false;
}

std::optional<StampSplit> splitAtStamp(std::string_view description, const text::Regex* stamp) {
  if (!stamp) return std::nullopt;
  auto match = stamp->firstMatch(description);
  if (!match) return std::nullopt;
  return StampSplit{*match->group(1) + " " + *match->group(2), *match->group(4),
                    text::trimBlanks(description.substr(0, match->whole().begin))};
}

AuthorSplit splitAuthor(std::string_view messageText) {
  const std::vector<std::string_view> words = text::splitViews(messageText, " ");
  if (words.size() < 2) return {"", std::string(messageText)};
  std::size_t start = words.size();
  int names = 0;
  for (std::size_t i = words.size(); i-- > 0;) {
    if (!isNameLike(words[i])) break;
    start = i;
    if (++names == 2) break;
  }
  if (names == 0) return {"", std::string(messageText)};
  const std::span<const std::string_view> all(words);
  return {text::joinViews(all.subspan(start), " "), text::joinViews(all.first(start), " ")};
}

std::optional<TeamsMessage> headingMessage(std::string_view title, std::string_view currentDate,
                                           std::string_view currentTime) {
  auto by = text::findLast(title, " by ");
  if (!by) return std::nullopt;
  std::string message = text::trimBlanks(title.substr(0, *by));
  std::string sender = text::trimBlanks(title.substr(*by + 4));
  if (message.empty()) return std::nullopt;
  return TeamsMessage{sender.empty() ? "Unknown" : std::move(sender), std::move(message), std::string(currentTime),
                      currentDate.empty() ? "Today" : std::string(currentDate)};
}

}  // namespace teams
