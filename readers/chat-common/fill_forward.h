// The chat applications show a message's date and sender only on the first message of a run;
// the readers carry them forward into the messages after it.
#pragma once

#include <string>
#include <vector>

namespace chat {

// Every message without a date takes the last non-empty date before it; the rest is unchanged.
template <typename Message>
std::vector<Message> fillMissingDates(const std::vector<Message>& messages) {
  std::vector<Message> filled(messages);
  std::string lastDate;
  for (Message& m : filled) {
    if (!m.date.empty())
      lastDate = m.date;
    else
      m.date = lastDate;
  }
  return filled;
}

// Every message whose sender is "Unknown" takes the last other sender before it, unless that one
// is empty; the rest is unchanged.
template <typename Message>
std::vector<Message> fillMissingSenders(const std::vector<Message>& messages) {
  std::vector<Message> filled(messages);
  std::string lastSender;
  for (Message& m : filled) {
    if (m.sender != "Unknown")
      lastSender = m.sender;
    else if (!lastSender.empty())
      m.sender = lastSender;
  }
  return filled;
}

}  // namespace chat
