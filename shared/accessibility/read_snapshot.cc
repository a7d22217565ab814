#include "shared/accessibility/read_snapshot.h"

#include <algorithm>
#include <utility>

namespace accessibility {

namespace {

ReadSnapshot*& currentSlot() {
  static ReadSnapshot* snapshot = nullptr;
  return snapshot;
}

}  // namespace

ReadSnapshot::ReadSnapshot(AttributeNames batched) : batched_(batched.begin(), batched.end()) {
  previous_ = std::exchange(currentSlot(), this);
}

ReadSnapshot::~ReadSnapshot() {
  currentSlot() = previous_;
  totals() += stats_;
}

ReadSnapshot::Stats& ReadSnapshot::Stats::operator+=(const Stats& other) {
  asks += other.asks;
  repeatAsks += other.repeatAsks;
  roundTrips += other.roundTrips;
  batchedValues += other.batchedValues;
  batchedValuesUsed += other.batchedValuesUsed;
  return *this;
}

ReadSnapshot::Stats& ReadSnapshot::totals() {
  static Stats sums;
  return sums;
}

ReadSnapshot* ReadSnapshot::current() { return currentSlot(); }

void ReadSnapshot::clear() { entries_.clear(); }

ReadSnapshot::Answer* ReadSnapshot::find(Entry& entry, std::string_view attribute) {
  for (Answer& answer : entry.answers)
    if (answer.attribute == attribute) return &answer;
  return nullptr;
}

bool ReadSnapshot::isBatched(std::string_view attribute) const {
  return std::find(batched_.begin(), batched_.end(), attribute) != batched_.end();
}

std::string_view ReadSnapshot::intern(std::string_view attribute) {
  for (std::string_view name : batched_)
    if (name == attribute) return name;
  auto it = names_.find(attribute);
  if (it == names_.end()) it = names_.emplace(attribute).first;
  return *it;
}

void ReadSnapshot::fetchBatch(platform::ElementRef element, Entry& entry) {
  entry.batched = true;
  std::vector<std::string_view> missing;
  missing.reserve(batched_.size());
  for (std::string_view name : batched_)
    if (!find(entry, name)) missing.push_back(name);
  if (missing.empty()) return;

  std::vector<platform::ax::AttributeOutcome> outcomes;
  const platform::ax::Error call = platform::ax::copyMultipleAttributeValues(element, missing, outcomes);
  ++stats_.roundTrips;
  stats_.batchedValues += missing.size();
  entry.answers.reserve(entry.answers.size() + missing.size());
  for (std::size_t i = 0; i < missing.size(); ++i) {
    Answer answer{missing[i], call, std::nullopt, true, false};
    if (call == platform::ax::Error::success) {
      answer.error = outcomes[i].error;
      answer.value = std::move(outcomes[i].value);
    }
    entry.answers.push_back(std::move(answer));
  }
}

platform::ax::Error ReadSnapshot::read(platform::ElementRef element, std::string_view attribute,
                                       std::optional<platform::Value>& value) {
  ++stats_.asks;
  Entry& entry = entries_[element];
  Answer* answer = find(entry, attribute);
  if (answer && answer->used) ++stats_.repeatAsks;
  if (!answer && !entry.batched && isBatched(attribute)) {
    fetchBatch(element, entry);
    answer = find(entry, attribute);
  }
  if (!answer) {
    Answer fresh{intern(attribute), platform::ax::Error::success, std::nullopt, false, false};
    fresh.error = platform::ax::copyAttributeValue(element, attribute, fresh.value);
    ++stats_.roundTrips;
    entry.answers.push_back(std::move(fresh));
    answer = &entry.answers.back();
  }
  if (answer->fromBatch && !answer->used) ++stats_.batchedValuesUsed;
  answer->used = true;
  value = answer->value;
  return answer->error;
}

platform::ax::Error readAttribute(platform::ElementRef element, std::string_view attribute,
                                  std::optional<platform::Value>& value) {
  if (ReadSnapshot* snapshot = ReadSnapshot::current()) return snapshot->read(element, attribute, value);
  return platform::ax::copyAttributeValue(element, attribute, value);
}

void forgetReads() {
  if (ReadSnapshot* snapshot = ReadSnapshot::current()) snapshot->clear();
}

}  // namespace accessibility
