#include "audio/common/stop_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace audio {
namespace {

// Feeds the pieces in order; the piece in which the scanner saw a stop line (-1: none, also not
// at the end of input).
int stopPieceOf(const std::vector<std::string>& pieces) {
  StopLineScanner scanner;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (scanner.feed(pieces[i])) return static_cast<int>(i);
  return scanner.end() ? static_cast<int>(pieces.size()) : -1;
}

TEST(StopLineScannerTest, LinesAcrossPiecesAndTheLongestThatIsLookedAt) {
  const std::string blanks(kLongestStopLine - 4, ' ');
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    int stopPiece;
  } cases[] = {
      {"one piece", {"hello\nstop\n"}, 0},
      {"split in the word", {"  st", "Op \r", "\n"}, 2},
      {"split at the line feed", {"stop", "\n", "more"}, 1},
      {"no line feed yet", {"stop"}, 1},  // the end of input ends the line
      {"other lines only", {"stop now\n", "stopp\n\n"}, -1},
      {"blanks up to the limit", {blanks + "stop\n"}, 0},
      {"one byte past it", {blanks + " stop\n"}, -1},
      {"past it in pieces", {blanks, "  ", "stop\n"}, -1},
      {"past it at the end of input", {blanks + " stop"}, -1},
      {"a stop line after a long one", {std::string(10'000, 'x'), "\n", "stop\n"}, 2},
      {"both in one piece", {std::string(10'000, 'x') + "\nstop\n"}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(stopPieceOf(c.pieces), c.stopPiece) << c.name;
}

// A 64 MB line streams by without being kept, each byte looked at once: a stop line after it is
// seen at once (a rescan of what is kept after each piece would take minutes here).
TEST(StopLineScannerTest, AHugeLineIsSkippedAsItStreamsBy) {
  StopLineScanner scanner;
  const std::string piece(4096, 'x');
  for (int i = 0; i < 64 * 256; ++i) {
    ASSERT_FALSE(scanner.feed(piece));
    ASSERT_LE(scanner.kept(), kLongestStopLine);
  }
  EXPECT_EQ(scanner.kept(), 0u);
  EXPECT_FALSE(scanner.feed("\n"));
  EXPECT_TRUE(scanner.feed("stop\n"));
}

}  // namespace
}  // namespace audio
