#include "platform/accessibility.h"

#include <nlohmann/json.hpp>
#include <string>

#include "platform/desktop.h"

namespace platform::ax {

namespace {

void recordAttributeCall(const char* op, ElementRef element, std::string_view attribute) {
  journal::Line(op)
      .text("element", element ? element->name : std::string_view("null"))
      .text("attribute", attribute)
      .record();
}

// The outcome of reading `attribute` of a live element.
Error readOne(ElementRef element, std::string_view attribute, const Value*& value) {
  const Attribute* a = element->find(attribute);
  if (!a) return Error::attributeUnsupported;
  if (a->error != Error::success) return a->error;
  if (a->value) value = &*a->value;
  return Error::success;
}

}  // namespace

bool isProcessTrusted(bool prompt) {
  journal::Line("trusted").flag("prompt", prompt).record();
  return freshWorld().trusted;
}

ElementRef createApplication(int pid) {
  journal::Line("createApplication").number("pid", pid).record();
  World& world = freshWorld();
  if (const Application* app = world.findApplication(pid)) return app->element;
  return world.deadElement(pid);
}

Error copyAttributeValue(ElementRef element, std::string_view attribute, const Value*& value) {
  if (journal::enabled()) recordAttributeCall("read", element, attribute);
  value = nullptr;
  if (!element) return Error::illegalArgument;
  if (!currentWorld().trusted) return Error::apiDisabled;
  if (element->dead) return Error::invalidUIElement;
  return readOne(element, attribute, value);
}

Error copyAttributeValue(ElementRef element, std::string_view attribute, std::optional<Value>& value) {
  const Value* shared = nullptr;
  const Error error = copyAttributeValue(element, attribute, shared);
  if (shared)
    value = *shared;
  else
    value.reset();
  return error;
}

Error copyMultipleAttributeValues(ElementRef element, std::span<const std::string_view> attributes,
                                  std::vector<AttributeOutcome>& outcomes) {
  if (journal::enabled()) {
    journal::Json names = journal::Json::array();
    for (std::string_view attribute : attributes) names.emplace_back(attribute);
    journal::Line("readMultiple")
        .text("element", element ? element->name : std::string_view("null"))
        .value("attributes", std::move(names))
        .record();
  }
  outcomes.clear();
  if (!element) return Error::illegalArgument;
  if (!currentWorld().trusted) return Error::apiDisabled;
  if (element->dead) return Error::invalidUIElement;
  outcomes.resize(attributes.size());
  for (std::size_t i = 0; i < attributes.size(); ++i)
    outcomes[i].error = readOne(element, attributes[i], outcomes[i].value);
  return Error::success;
}

Error setAttributeValue(ElementRef element, std::string_view attribute, const Value&) {
  if (journal::enabled()) recordAttributeCall("set", element, attribute);
  if (!element) return Error::illegalArgument;
  if (element->dead) return Error::invalidUIElement;
  return Error::success;
}

}  // namespace platform::ax
