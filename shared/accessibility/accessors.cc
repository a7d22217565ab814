#include "shared/accessibility/accessors.h"

#include "platform/accessibility.h"
#include "shared/accessibility/read_snapshot.h"

namespace accessibility {

namespace {

// The value of a successful read that delivered one, by reference (see readAttribute).
const platform::Value* readValue(AXUIElementRef element, std::string_view attributeName) {
  const platform::Value* value = nullptr;
  if (readAttribute(element, attributeName, value) != platform::ax::Error::success) return nullptr;
  return value;
}

std::optional<ElementList> elementList(AXUIElementRef element, std::string_view attributeName) {
  if (ReadSnapshot* snapshot = ReadSnapshot::current()) {
    std::optional<std::span<const AXUIElementRef>> elements;
    snapshot->readElements(element, attributeName, elements);
    if (!elements) return std::nullopt;
    return ElementList(*elements);
  }
  const platform::Value* value = readValue(element, attributeName);
  if (!value) return std::nullopt;
  const platform::Array* array = value->array();
  if (!array) return std::nullopt;
  std::vector<AXUIElementRef> elements;
  elements.reserve(array->size());
  for (const platform::Value& member : *array)
    if (const AXUIElementRef* e = member.element()) elements.push_back(*e);
  return ElementList(std::move(elements));
}

}  // namespace

std::optional<platform::Value> copyAttr(AXUIElementRef element, std::string_view attributeName) {
  std::optional<platform::Value> value;
  if (readAttribute(element, attributeName, value) != platform::ax::Error::success) return std::nullopt;
  return value;
}

std::optional<std::string> getTextAttribute(AXUIElementRef element, std::string_view attributeName) {
  const platform::Value* value = readValue(element, attributeName);
  if (!value) return std::nullopt;
  if (const std::string* s = value->string()) return *s;
  return std::nullopt;
}

std::optional<std::string> getRole(AXUIElementRef e) { return getTextAttribute(e, "AXRole"); }
std::optional<std::string> getRoleDescription(AXUIElementRef e) { return getTextAttribute(e, "AXRoleDescription"); }
std::optional<std::string> getTitle(AXUIElementRef e) { return getTextAttribute(e, "AXTitle"); }
std::optional<std::string> getValue(AXUIElementRef e) { return getTextAttribute(e, "AXValue"); }
std::optional<std::string> getDescription(AXUIElementRef e) { return getTextAttribute(e, "AXDescription"); }
std::optional<std::string> getIdentifier(AXUIElementRef e) { return getTextAttribute(e, "AXIdentifier"); }
std::optional<std::string> getHelp(AXUIElementRef e) { return getTextAttribute(e, "AXHelp"); }
std::optional<std::string> getLabel(AXUIElementRef e) { return getTextAttribute(e, "AXLabel"); }
std::optional<std::string> getPlaceholder(AXUIElementRef e) { return getTextAttribute(e, "AXPlaceholderValue"); }

std::optional<std::string> getURL(AXUIElementRef element) {
  const platform::Value* value = readValue(element, "AXURL");
  if (!value) return std::nullopt;
  if (const platform::Url* url = value->url()) return url->absoluteString;
  if (const std::string* s = value->string()) return *s;
  return std::nullopt;
}

std::optional<ElementList> getChildren(AXUIElementRef element) { return elementList(element, "AXChildren"); }
std::optional<ElementList> getWindows(AXUIElementRef element) { return elementList(element, "AXWindows"); }

std::optional<AXUIElementRef> getFocusedWindow(AXUIElementRef applicationElement) {
  // A read of its own rather than through copyAttr, as the readers have always done it.
  const platform::Value* value = nullptr;
  if (readAttribute(applicationElement, "AXFocusedWindow", value) != platform::ax::Error::success || !value)
    return std::nullopt;
  if (const AXUIElementRef* e = value->element()) return *e;
  return std::nullopt;
}

std::optional<AXUIElementRef> getParent(AXUIElementRef element) {
  const platform::Value* value = readValue(element, "AXParent");
  if (!value) return std::nullopt;
  if (const AXUIElementRef* e = value->element()) return *e;
  return std::nullopt;
}

bool setAttr(AXUIElementRef element, std::string_view attributeName, const platform::Value& value) {
  forgetReads();
  return platform::ax::setAttributeValue(element, attributeName, value) == platform::ax::Error::success;
}

}  // namespace accessibility
