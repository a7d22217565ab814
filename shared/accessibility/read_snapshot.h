// The read snapshot: within one run of a program, each attribute of each element reaches the
// platform once. On a real desktop every read is a round trip to another process, so a walk
// that asks again (a second pass, a helper that looks at the same element) costs nothing extra.
//
// A one-shot program holds one snapshot for its run; a program that polls starts a fresh one
// for each poll, so that it sees the desktop as it is now. Any attribute write forgets every
// answer, since the application may rebuild its tree after it.
//
// A snapshot holds the simulated desktop still for its life (platform::WorldHold): it sees the
// world its first look at the desktop found, and the elements it keeps answers for stay valid.
//
// The walks name the attributes they read from the elements they visit (WalkReads): the first
// read of one of them on an element fetches, in one batched round trip, those of the walk's
// attributes that the element has not answered yet. A later walk that reads further attributes
// of the same element thus fetches only what it lacks. Attributes outside the walk's set are
// read on their own. An element that is never read is never fetched.
//
// Answers are kept by reference to the platform's values, and a read hands out a reference to
// its answer, valid until the snapshot forgets (a write) or ends: a walk that only looks at a
// value copies nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/accessibility.h"
#include "platform/desktop.h"
#include "platform/value.h"
#include "shared/accessibility/arena.h"
#include "shared/accessibility/element_table.h"

namespace accessibility {

using AttributeNames = std::span<const std::string_view>;

class ReadSnapshot {
 public:
  // Installs the snapshot for this process's reads until it is destroyed; the snapshot that was
  // current before comes back then. `walked` is the set read outside any WalkReads (none by
  // default). The names of every set must outlive the snapshot (constants).
  explicit ReadSnapshot(AttributeNames walked = {});
  ~ReadSnapshot();
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

  // The snapshot reads go through, or null when there is none.
  static ReadSnapshot* current();

  // The answer for the pair: the one given before (value, no value or the same error), else
  // the platform's. `value` refers to the answer's value, or is null when the read delivered
  // none or failed; it stays valid until the snapshot forgets or ends.
  platform::ax::Error read(platform::ElementRef element, std::string_view attribute, const platform::Value*& value);
  // The same answer, copied.
  platform::ax::Error read(platform::ElementRef element, std::string_view attribute,
                           std::optional<platform::Value>& value);
  // The same answer as a list of elements: the elements among the members of an array value, in
  // order, copied once per answer and valid as `read`'s references; absent when the read failed
  // or delivered no array.
  platform::ax::Error readElements(platform::ElementRef element, std::string_view attribute,
                                   std::optional<std::span<const platform::ElementRef>>& elements);

  // The attributes that the current walk reads (see WalkReads).
  AttributeNames walkReads() const { return walk_; }

  // Forgets every answer.
  void clear();

  struct Stats {
    std::size_t asks = 0;               // reads the program asked for
    std::size_t repeatAsks = 0;         // of those, a pair asked for before
    std::size_t roundTrips = 0;         // single and batched reads that reached the platform
    std::size_t batchedValues = 0;      // slots fetched by batched reads
    std::size_t batchedValuesUsed = 0;  // of those, the ones a caller asked for

    Stats& operator+=(const Stats& other);
  };
  const Stats& stats() const { return stats_; }
  // The sums over every snapshot of the process that has ended, for the benchmarks.
  static Stats& totals();

 private:
  friend class WalkReads;

  // A list answer's elements, made in the arena the first time they are asked for.
  struct List {
    const platform::Value* value;
    const platform::ElementRef* elements;
    std::uint32_t count;
  };
  // Kept small: a run holds one per element and attribute read, and fresh memory costs more to
  // touch than the reads cost to answer.
  struct Answer {
    const void* held = nullptr;  // the platform's value (its world is held), or its List
    platform::ax::Error error = platform::ax::Error::success;
    std::uint16_t name = 0;  // into `names_`
    bool fromBatch : 1 = false;
    bool used : 1 = false;
    bool listed : 1 = false;  // `held` is a List

    const platform::Value* value() const {
      return listed ? static_cast<const List*>(held)->value : static_cast<const platform::Value*>(held);
    }
  };
  // An element's answers: a run of them in the arena, moved to a larger run when full.
  struct Entry {
    Answer* answers = nullptr;
    std::uint32_t count = 0;
    std::uint32_t capacity = 0;
  };

  Answer& answerFor(platform::ElementRef element, std::string_view attribute);
  static Answer* find(Entry& entry, std::uint16_t name);
  Answer& append(Entry& entry);
  void fetchWalkReads(platform::ElementRef element, Entry& entry);
  std::uint16_t intern(std::string_view attribute);

  platform::WorldHold hold_;  // first: it ends after the answers that point into the world
  AttributeNames walk_;
  ElementTable<Entry> entries_;
  Arena arena_;
  std::vector<std::string_view> names_;                   // every attribute name answered, by number
  std::set<std::string, std::less<>> ownedNames_;         // those that no walk's set holds
  std::vector<std::string_view> missing_;                 // reused by each batched fetch
  std::vector<platform::ax::AttributeOutcome> outcomes_;  // likewise
  Stats stats_;
  ReadSnapshot* previous_;
};

// Names the attributes that one walk reads from the elements it visits, for the current
// snapshot, from construction until the end of the scope; the set named before comes back then.
// A walk's set is a constant beside the walk. Without a snapshot it does nothing.
class WalkReads {
 public:
  explicit WalkReads(AttributeNames attributes);
  ~WalkReads();
  WalkReads(const WalkReads&) = delete;
  WalkReads& operator=(const WalkReads&) = delete;

 private:
  ReadSnapshot* snapshot_;
  AttributeNames previous_;
};

// Reads one attribute through the current snapshot, or straight from the platform without one.
// `value` refers to the answer's value (null when there is none): valid until the snapshot
// forgets or ends, and without one as long as the element's world is kept.
platform::ax::Error readAttribute(platform::ElementRef element, std::string_view attribute,
                                  const platform::Value*& value);
platform::ax::Error readAttribute(platform::ElementRef element, std::string_view attribute,
                                  std::optional<platform::Value>& value);

// Forgets the current snapshot's answers, if there is one (after a write).
void forgetReads();

}  // namespace accessibility
