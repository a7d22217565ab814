// Accessibility seam: the trust check, application elements and attribute reads and writes.
// Every call goes to the simulated desktop and is recorded in the journal when one is open.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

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
// The same read, with the value by reference, as the platform hands out its immutable values:
// `value` points at the desktop's own value, which never changes and stays valid as long as the
// element's world is kept (see WorldHold in desktop.h); null when the read delivers nothing or
// fails.
Error copyAttributeValue(ElementRef element, std::string_view attribute, const Value*& value);

// The outcome of one slot of a multiple-attribute read: a value (which may be nothing, null) by
// reference as above, or the error that reading that attribute alone would have given.
struct AttributeOutcome {
  Error error = Error::success;
  const Value* value = nullptr;
};

// Reads several attributes of one element in one round trip. On success `outcomes` holds one
// slot per name, in order; an attribute that cannot be read carries its error in its slot and
// leaves the other slots unaffected. When the element itself cannot be asked (gone, null), the
// whole call fails and `outcomes` is empty.
Error copyMultipleAttributeValues(ElementRef element, std::span<const std::string_view> attributes,
                                  std::vector<AttributeOutcome>& outcomes);

// Writes one attribute. The simulated applications accept every write and change nothing.
Error setAttributeValue(ElementRef element, std::string_view attribute, const Value& value);

}  // namespace platform::ax
