#include "shared/accessibility/read_snapshot.h"

#include <algorithm>
#include <new>
#include <utility>

namespace accessibility {

namespace {

ReadSnapshot*& currentSlot() {
  static ReadSnapshot* snapshot = nullptr;
  return snapshot;
}

}  // namespace

ReadSnapshot::ReadSnapshot(AttributeNames walked) : walk_(walked) { previous_ = std::exchange(currentSlot(), this); }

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

void ReadSnapshot::clear() {
  entries_.clear();
  arena_.reset();
}

ReadSnapshot::Answer* ReadSnapshot::find(Entry& entry, std::uint16_t name) {
  for (std::uint32_t i = 0; i < entry.count; ++i)
    if (entry.answers[i].name == name) return &entry.answers[i];
  return nullptr;
}

ReadSnapshot::Answer& ReadSnapshot::append(Entry& entry) {
  if (entry.count == entry.capacity) {
    // Room for the walk's whole set at once, or twice as much as before.
    const std::uint32_t wanted = std::max<std::uint32_t>(static_cast<std::uint32_t>(walk_.size()), 4);
    const std::uint32_t capacity = std::max(entry.count + wanted, entry.capacity * 2);
    Answer* moved = arena_.allocate<Answer>(capacity);
    std::copy(entry.answers, entry.answers + entry.count, moved);
    entry.answers = moved;
    entry.capacity = capacity;
  }
  return *new (&entry.answers[entry.count++]) Answer{};
}

std::uint16_t ReadSnapshot::intern(std::string_view attribute) {
  // A run reads a handful of distinct attributes.
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == attribute) return static_cast<std::uint16_t>(i);
  std::string_view kept;
  for (std::string_view name : walk_)
    if (name == attribute) kept = name;
  if (kept.empty()) kept = *ownedNames_.emplace(attribute).first;
  names_.push_back(kept);
  return static_cast<std::uint16_t>(names_.size() - 1);
}

void ReadSnapshot::fetchWalkReads(platform::ElementRef element, Entry& entry) {
  missing_.clear();
  for (std::string_view name : walk_)
    if (!find(entry, intern(name))) missing_.push_back(name);
  if (missing_.size() == 1) {
    // One attribute alone is a plain read.
    Answer& answer = append(entry);
    answer.name = intern(missing_[0]);
    const platform::Value* value = nullptr;
    answer.error = platform::ax::copyAttributeValue(element, missing_[0], value);
    answer.held = value;
    ++stats_.roundTrips;
    return;
  }
  const platform::ax::Error call = platform::ax::copyMultipleAttributeValues(element, missing_, outcomes_);
  ++stats_.roundTrips;
  stats_.batchedValues += missing_.size();
  for (std::size_t i = 0; i < missing_.size(); ++i) {
    Answer& answer = append(entry);
    answer.name = intern(missing_[i]);
    answer.fromBatch = true;
    answer.error = call;
    if (call == platform::ax::Error::success) {
      answer.error = outcomes_[i].error;
      answer.held = outcomes_[i].value;
    }
  }
}

ReadSnapshot::Answer& ReadSnapshot::answerFor(platform::ElementRef element, std::string_view attribute) {
  ++stats_.asks;
  Entry& entry = entries_[element];
  const std::uint16_t name = intern(attribute);
  Answer* answer = find(entry, name);
  if (answer && answer->used) ++stats_.repeatAsks;
  if (!answer && std::find(walk_.begin(), walk_.end(), attribute) != walk_.end()) {
    fetchWalkReads(element, entry);
    answer = find(entry, name);
  }
  if (!answer) {
    answer = &append(entry);
    answer->name = name;
    const platform::Value* value = nullptr;
    answer->error = platform::ax::copyAttributeValue(element, attribute, value);
    answer->held = value;
    ++stats_.roundTrips;
  }
  if (answer->fromBatch && !answer->used) ++stats_.batchedValuesUsed;
  answer->used = true;
  return *answer;
}

platform::ax::Error ReadSnapshot::read(platform::ElementRef element, std::string_view attribute,
                                       const platform::Value*& value) {
  const Answer& found = answerFor(element, attribute);
  value = found.value();
  return found.error;
}

platform::ax::Error ReadSnapshot::readElements(platform::ElementRef element, std::string_view attribute,
                                               std::optional<std::span<const platform::ElementRef>>& elements) {
  Answer& found = answerFor(element, attribute);
  elements.reset();
  const platform::Value* value = found.value();
  const platform::Array* array = value ? value->array() : nullptr;
  if (!array) return found.error;
  if (!found.listed) {
    platform::ElementRef* members = arena_.allocate<platform::ElementRef>(array->size());
    std::uint32_t count = 0;
    for (const platform::Value& member : *array)
      if (const platform::ElementRef* e = member.element()) members[count++] = *e;
    found.held = new (arena_.allocate<List>(1)) List{value, members, count};
    found.listed = true;
  }
  const List& list = *static_cast<const List*>(found.held);
  elements.emplace(list.elements, list.count);
  return found.error;
}

platform::ax::Error ReadSnapshot::read(platform::ElementRef element, std::string_view attribute,
                                       std::optional<platform::Value>& value) {
  const platform::Value* shared = nullptr;
  const platform::ax::Error error = read(element, attribute, shared);
  if (shared)
    value = *shared;
  else
    value.reset();
  return error;
}

WalkReads::WalkReads(AttributeNames attributes) : snapshot_(ReadSnapshot::current()) {
  if (snapshot_) previous_ = std::exchange(snapshot_->walk_, attributes);
}

WalkReads::~WalkReads() {
  if (snapshot_) snapshot_->walk_ = previous_;
}

platform::ax::Error readAttribute(platform::ElementRef element, std::string_view attribute,
                                  const platform::Value*& value) {
  if (ReadSnapshot* snapshot = ReadSnapshot::current()) return snapshot->read(element, attribute, value);
  return platform::ax::copyAttributeValue(element, attribute, value);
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
