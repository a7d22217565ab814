// Element attribute accessors: the one place where the readers read an attribute. Each turns
// the platform's answer into a plain value or into absent (nullopt); a failed read, a read
// without a value and a value of the wrong kind are not told apart. Nothing is printed.
// Without a read snapshot (read_snapshot.h) every call is one platform read; with one, a pair
// read before answers as it did then, without a round trip.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/value.h"

namespace accessibility {

using AXUIElementRef = platform::ElementRef;

// The elements of a list attribute, in the platform's order. Under a read snapshot it is a view
// of the snapshot's copy, made once per element and attribute and valid until the snapshot
// forgets or ends (walks read lists many times); without one it holds its own.
class ElementList {
 public:
  using value_type = AXUIElementRef;
  using size_type = std::size_t;
  using const_iterator = std::span<const AXUIElementRef>::iterator;
  using iterator = const_iterator;

  ElementList() = default;
  explicit ElementList(std::span<const AXUIElementRef> view) : view_(view) {}
  explicit ElementList(std::vector<AXUIElementRef> own) : own_(std::move(own)), owned_(true) {}

  std::span<const AXUIElementRef> items() const { return owned_ ? std::span<const AXUIElementRef>(own_) : view_; }
  const_iterator begin() const { return items().begin(); }
  const_iterator end() const { return items().end(); }
  std::size_t size() const { return items().size(); }
  bool empty() const { return items().empty(); }
  AXUIElementRef operator[](std::size_t i) const { return items()[i]; }
  AXUIElementRef front() const { return items().front(); }
  AXUIElementRef back() const { return items().back(); }

 private:
  std::vector<AXUIElementRef> own_;
  std::span<const AXUIElementRef> view_;
  bool owned_ = false;
};

// Any value, after a successful read (which may itself deliver no value).
std::optional<platform::Value> copyAttr(AXUIElementRef element, std::string_view attributeName);

// Text of a string attribute, unchanged; any other kind of value is absent.
std::optional<std::string> getRole(AXUIElementRef element);             // "AXRole"
std::optional<std::string> getRoleDescription(AXUIElementRef element);  // "AXRoleDescription"
std::optional<std::string> getTitle(AXUIElementRef element);            // "AXTitle"
std::optional<std::string> getValue(AXUIElementRef element);            // "AXValue"
std::optional<std::string> getDescription(AXUIElementRef element);      // "AXDescription"
std::optional<std::string> getIdentifier(AXUIElementRef element);       // "AXIdentifier"
std::optional<std::string> getHelp(AXUIElementRef element);             // "AXHelp"
std::optional<std::string> getLabel(AXUIElementRef element);            // "AXLabel"
std::optional<std::string> getPlaceholder(AXUIElementRef element);      // "AXPlaceholderValue"
// Any further string attribute, read the same way.
std::optional<std::string> getTextAttribute(AXUIElementRef element, std::string_view attributeName);

// "AXURL": the absolute text of an address value, or a string value unchanged.
std::optional<std::string> getURL(AXUIElementRef element);

// Element lists of "AXChildren" and "AXWindows" in the platform's order; an empty array is a
// present, empty list.
std::optional<ElementList> getChildren(AXUIElementRef element);
std::optional<ElementList> getWindows(AXUIElementRef element);

// The element of "AXFocusedWindow" and of "AXParent".
std::optional<AXUIElementRef> getFocusedWindow(AXUIElementRef applicationElement);
std::optional<AXUIElementRef> getParent(AXUIElementRef element);

// Writes one attribute; whether the application took the value. Every write goes through here.
bool setAttr(AXUIElementRef element, std::string_view attributeName, const platform::Value& value);

}  // namespace accessibility
