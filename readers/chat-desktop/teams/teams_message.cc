#include "readers/chat-desktop/teams/teams_message.h"

#include <functional>
#include <string_view>

#include "readers/chat-common/chat_result.h"

namespace teams {

bool isDuplicateTeamsMessage(const TeamsMessage& listed, const TeamsMessage& candidate) {
  return listed.message == candidate.message && listed.sender == candidate.sender;
}

void PrintTo(const TeamsMessage& m, std::ostream* os) {
  *os << '[' << m.sender << '|' << m.message << '|' << m.time << '|' << m.date << ']';
}

UniqueTeamsMessages::UniqueTeamsMessages() : listed_(16, Hash{&messages_}, Same{&messages_}) {}

bool UniqueTeamsMessages::append(TeamsMessage message) {
  // The candidate goes in first so that the set can hash and compare it by
  // index.
  messages_.push_back(std::move(message));
  if (listed_.insert(messages_.size() - 1).second) return true;
  messages_.pop_back();
  return false;
}

std::size_t UniqueTeamsMessages::Hash::operator()(std::size_t index) const {
  const TeamsMessage& m = (*messages)[index];
  std::size_t h = std::hash<std::string_view>{}(m.message);
  return h ^ (std::hash<std::string_view>{}(m.sender) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

bool UniqueTeamsMessages::Same::operator()(std::size_t a, std::size_t b) const {
  return isDuplicateTeamsMessage((*messages)[a], (*messages)[b]);
}

bool isGroupConversation(bool contextIsGroup, const std::vector<TeamsMessage>& messages) {
  return contextIsGroup || chat::countDistinctSenders(messages, {"Unknown"}) >= 3;
}

}  // namespace teams
