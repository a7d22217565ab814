// Fuzz target of whatsapp-desktop-reader's texts: the bubble grammar, the time search and its
// removal, the display-time normaliser under several clocks, and the two window walks (a bubble
// and a chat-list row around the fuzzed texts) up to their records. Nothing may crash, hang or
// trip a sanitizer, and every text that comes out is well-formed UTF-8.
#include <cstddef>
#include <cstdint>

#include "readers/chat-desktop/whatsapp/driver.h"
#include "readers/chat-desktop/whatsapp/message_grammar.h"
#include "readers/chat-desktop/whatsapp/time_format.h"
#include "shared/json/writer.h"
#include "tests/fuzz/fuzz_input.h"

namespace whatsapp::desktop {
namespace {

void checkMessage(const Message& m) {
  fuzz::expectUtf8All("a parsed bubble", m.sender, m.content, m.timestamp, m.chatName, m.replyTo.value_or(""));
  fuzz::expectUtf8(renderMessageLine(m), "renderMessageLine");
}

void checkDocument(const json::Value& document) {
  if (auto written = json::writePretty(document, json::Keys::sorted, json::Slash::escaped))
    fuzz::expectUtf8(*written, "the JSON document");
}

}  // namespace
}  // namespace whatsapp::desktop

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace whatsapp::desktop;
  fuzz::Input in(data, size);
  const fuzz::Clock& clock = in.pick(fuzz::kClocks);
  const std::string bubble = in.text();
  const std::string chatName = in.text();
  const std::string rowValue = in.text();
  const std::string stamp = in.rest();

  const FoundTime found = extractTimestamp(bubble);
  fuzz::expectUtf8All("extractTimestamp", found.text, found.removedFrom(bubble));
  const auto message = parseMessageDescription(bubble, chatName);

  const std::string window =
      fuzz::element({{"$id", fuzz::str("w")}, {"AXRole", fuzz::str("AXWindow")}},
                    {fuzz::element({{"AXRole", fuzz::str("AXGenericElement")}, {"AXDescription", fuzz::str(bubble)}}),
                     fuzz::element({{"AXRole", fuzz::str("AXHeading")}, {"AXDescription", fuzz::str(chatName)}}),
                     fuzz::element({{"AXRole", fuzz::str("AXButton")},
                                    {"AXDescription", fuzz::str(chatName)},
                                    {"AXValue", fuzz::str(rowValue)}})});
  fuzz::World world(clock, fuzz::element({{"AXWindows", "[" + window + "]"}}));

  fuzz::expectUtf8(formatTimestamp(stamp), "formatTimestamp");
  if (message) checkMessage(*message);
  checkDocument(readConversation(world.element("w")).toJson());
  checkDocument(readChatList(world.element("w")).toJson());
  return 0;
}
