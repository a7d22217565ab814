// For the tests: messages printed readably in failure reports.
#pragma once

#include <ostream>

#include "readers/chat-browser/whatsapp/row_parser.h"

namespace whatsapp::browser {

inline void PrintTo(const WhatsAppMessage& m, std::ostream* os) {
  *os << "{sender '" << m.sender << "', message '" << m.message << "', time '" << m.time << "'";
  if (m.replyTo) *os << ", replyTo '" << *m.replyTo << "'";
  *os << "}";
}

}  // namespace whatsapp::browser
