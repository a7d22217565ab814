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
// A program may also name the attributes its walks read from the elements they visit: the
// first read of one of them on an element fetches all of them for that element in one batched
// round trip. Attributes outside that set are read on their own. An element that is never read
// is never fetched.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/accessibility.h"
#include "platform/desktop.h"
#include "shared/accessibility/element_table.h"
#include "platform/value.h"

namespace accessibility {

using AttributeNames = std::span<const std::string_view>;

class ReadSnapshot {
 public:
  // Installs the snapshot for this process's reads until it is destroyed; the snapshot that was
  // current before comes back then. `batched` must outlive the snapshot.
  explicit ReadSnapshot(AttributeNames batched = {});
  ~ReadSnapshot();
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

  // The snapshot reads go through, or null when there is none.
  static ReadSnapshot* current();

  // The answer for the pair: the one given before (value, no value or the same error), else
  // the platform's.
  platform::ax::Error read(platform::ElementRef element, std::string_view attribute,
                           std::optional<platform::Value>& value);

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
  struct Answer {
    std::string_view attribute;  // into `batched_` or `names_`
    platform::ax::Error error = platform::ax::Error::success;
    std::optional<platform::Value> value;
    bool fromBatch = false;
    bool used = false;
  };
  struct Entry {
    bool batched = false;
    std::vector<Answer> answers;
  };

  Answer* find(Entry& entry, std::string_view attribute);
  bool isBatched(std::string_view attribute) const;
  void fetchBatch(platform::ElementRef element, Entry& entry);
  std::string_view intern(std::string_view attribute);

  platform::WorldHold hold_;  // first: it ends after the answers that point into the world
  std::vector<std::string_view> batched_;
  ElementTable<Entry> entries_;
  std::set<std::string, std::less<>> names_;
  Stats stats_;
  ReadSnapshot* previous_;
};

// Reads one attribute through the current snapshot, or straight from the platform without one.
platform::ax::Error readAttribute(platform::ElementRef element, std::string_view attribute,
                                  std::optional<platform::Value>& value);

// Forgets the current snapshot's answers, if there is one (after a write).
void forgetReads();

}  // namespace accessibility
