// Accessibility seam: the trust check, application elements and attribute reads and writes.
// Every call goes to the simulated desktop and is recorded in the journal when one is open.
#pragma once

#include <optional>
#include <string_view>

#include "platform/value.h"

namespace platform::ax {

// Whether this process may read other applications' elements. With prompt, the system would
// show its permission prompt to the user; the answer is returned at once either way.
bool isProcessTrusted(bool prompt);

// The element of the application with this process id. A pid that no running application has
// gives an element whose every read fails.
ElementRef createApplication(int pid);

// Reads one attribute. On success `value` holds what the application delivered, which may be
// nothing; on failure `value` is reset.
Error copyAttributeValue(ElementRef element, std::string_view attribute, std::optional<Value>& value);

// Writes one attribute. The simulated applications accept every write and change nothing.
Error setAttributeValue(ElementRef element, std::string_view attribute, const Value& value);

}  // namespace platform::ax
