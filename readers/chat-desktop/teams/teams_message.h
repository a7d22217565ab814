// The Teams message record and the duplicate rule of the Teams message walk.
// Both Teams readers (desktop and browser) use them unchanged.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

namespace teams {

// One message as a walk found it. `time` and `date` stay raw; only a driver
// turns them into a display time. Never written as JSON.
struct TeamsMessage {
  std::string sender;
  std::string message;
  std::string time;
  std::string date;

  friend bool operator==(const TeamsMessage&, const TeamsMessage&) = default;
};

// For test failure messages: [sender|message|time|date].
void PrintTo(const TeamsMessage& message, std::ostream* os);

// The duplicate test: a candidate repeats a listed message when text and sender
// are both equal (exact, case-sensitive). Time and date are not compared.
bool isDuplicateTeamsMessage(const TeamsMessage& listed, const TeamsMessage& candidate);

// The group flag of both Teams readers: the title's, else whether at least three distinct
// senders other than "Unknown" wrote (two are not enough).
bool isGroupConversation(bool contextIsGroup, const std::vector<TeamsMessage>& messages);

// A list that keeps the first of each set of duplicates, in the order of
// appending. Lookups are hashed so that a long conversation is collected in
// linear time.
class UniqueTeamsMessages {
 public:
  UniqueTeamsMessages();
  UniqueTeamsMessages(const UniqueTeamsMessages&) = delete;
  UniqueTeamsMessages& operator=(const UniqueTeamsMessages&) = delete;

  // Appends the message unless a listed one is its duplicate; true when
  // appended.
  bool append(TeamsMessage message);
  std::vector<TeamsMessage> take() { return std::move(messages_); }

 private:
  struct Hash {
    const std::vector<TeamsMessage>* messages;
    std::size_t operator()(std::size_t index) const;
  };
  struct Same {
    const std::vector<TeamsMessage>* messages;
    bool operator()(std::size_t a, std::size_t b) const;
  };
  std::vector<TeamsMessage> messages_;
  std::unordered_set<std::size_t, Hash, Same> listed_;
};

}  // namespace teams
