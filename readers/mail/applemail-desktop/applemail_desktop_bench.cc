// applemail-desktop-reader on a generated conversation, run as its main runs it (output
// quieted): run time and, from the journal, the cost per element of the window. The window is
// walked once for the message views; each view is searched again for its header and body and
// the header three times more. Besides the reads that reach the platform (one round trip per
// element with the read snapshot) the benchmark reports what the walks ask for, counted without
// the snapshot.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/reader_bench.h"
#include "platform/testing.h"
#include "readers/mail/applemail-desktop/driver.h"

namespace {

// One message view of kViewElements elements: the header fields, then a body of paragraphs and
// links, ending in the "See More" control.
constexpr int kViewElements = 35;

std::string messageView(int index) {
  const std::string n = std::to_string(index);
  std::string body;
  for (int p = 0; p < 12; ++p) {
    if (p) body += ',';
    if (p % 4 == 3)
      body +=
          R"({"AXRole": "AXLink", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "https://example.com/plan/)" +
          n + R"("}]})";
    else
      body += R"({"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "  Paragraph )" +
              std::to_string(p) + R"( of reply )" + n + R"(, with the figures for the budget review.\n"}]})";
  }
  body += R"(, {"AXRole": "AXButton", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "See More"}]})";
  return R"({"AXRole": "AXGroup", "AXIdentifier": "message_view", "AXChildren": [
      {"AXRole": "AXGroup", "AXIdentifier": "message_header", "AXChildren": [
        {"AXRole": "AXStaticText", "AXIdentifier": "message.from.0", "AXValue": "Sender )" +
         n + R"("},
        {"AXRole": "AXStaticText", "AXIdentifier": "message.timestamp", "AXValue": "January 6, 2025 at 10:30 AM"},
        {"AXRole": "AXTextArea", "AXIdentifier": "message.header.content", "AXValue": "To: Team\nRe: Q1 plan", "AXChildren": [
          {"AXRole": "AXStaticText", "AXIdentifier": "message.from.0", "AXValue": "sender)" +
         n + R"(@example.com"},
          {"AXRole": "AXStaticText", "AXValue": "To:"}, {"AXRole": "AXStaticText", "AXValue": "Team"}]}]},
      {"AXRole": "AXGroup", "AXIdentifier": "_MAIL_MESSAGE_BODY", "AXChildren": [)" +
         body + "]}]}";
}

// A viewer window: mailboxes, a message list and a conversation of about `count` elements.
std::string generateWindow(int count) {
  std::string views;
  for (int i = 0; i * kViewElements < count; ++i) views += std::string(i ? "," : "") + messageView(i);
  std::string rows;
  for (int i = 0; i < 20; ++i)
    rows += std::string(i ? "," : "") +
            R"({"AXRole": "AXRow", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Message )" +
            std::to_string(i) + R"("}]})";
  return platform::testing::Desktop{.now = "2025-01-15T10:30:00Z",
                                    .applications = {{.bundleIdentifier = "com.apple.mail",
                                                      .focusedWindow =
                                                          R"({"AXRole": "AXWindow", "AXTitle": "Inbox", "AXChildren": [
        {"AXRole": "AXOutline", "AXChildren": [{"AXRole": "AXRow", "AXTitle": "Inbox"}, {"AXRole": "AXRow", "AXTitle": "Sent"}]},
        {"AXRole": "AXTable", "AXChildren": [)" + rows + R"(]},
        {"AXRole": "AXScrollArea", "AXChildren": [)" + views +
                                                          "]}]}"}}}
      .json();
}

void BM_ReadConversation(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  platform::testing::ScopedWorld world(generateWindow(count));
  bench::benchmarkProgram(state, mail::applemail::desktop::run, {"applemail-desktop-reader"},
                          (count + kViewElements - 1) / kViewElements);
  state.SetComplexityN(count);
}
BENCHMARK(BM_ReadConversation)
    ->Arg(1'000)
    ->Arg(5'000)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return bench::benchmarkMain(argc, argv, {{"conversation", generateWindow}}); }
