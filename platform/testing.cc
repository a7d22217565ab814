#include "platform/testing.h"

#include <nlohmann/json.hpp>

namespace platform::testing {

std::string staticText(std::string_view value) {
  return R"({"AXRole": "AXStaticText", "AXValue": )" + jsonString(value) + "}";
}

std::string jsonString(std::string_view text) {
  // The loader's own JSON library; ill-formed UTF-8 becomes U+FFFD as the loader would make it.
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace);
}

std::string App::json() const {
  std::string out = "{\"pid\": " + std::to_string(pid);
  if (!bundleIdentifier.empty()) out += ", \"bundleIdentifier\": " + jsonString(bundleIdentifier);
  if (!localizedName.empty()) out += ", \"localizedName\": " + jsonString(localizedName);
  std::string made = element;
  if (made.empty() && (!focusedWindow.empty() || !windows.empty())) {
    std::string members;
    if (!focusedWindow.empty()) members += "\"AXFocusedWindow\": " + focusedWindow;
    if (!windows.empty()) {
      if (!members.empty()) members += ", ";
      members += "\"AXWindows\": [";
      for (std::size_t i = 0; i < windows.size(); ++i) members += (i ? ", " : "") + windows[i];
      members += "]";
    }
    made = "{" + members + "}";
  }
  if (!made.empty()) out += ", \"element\": " + made;
  return out + "}";
}

std::string Desktop::json() const {
  std::string out = "{";
  auto member = [&out](const std::string& text) {
    if (out.size() > 1) out += ", ";
    out += text;
  };
  if (!now.empty()) member("\"now\": " + jsonString(now));
  if (!timeZone.empty()) member("\"timeZone\": " + jsonString(timeZone));
  if (trusted) member(std::string("\"accessibility\": {\"trusted\": ") + (*trusted ? "true" : "false") + "}");
  std::string apps = "\"applications\": [";
  for (std::size_t i = 0; i < applications.size(); ++i) apps += (i ? ", " : "") + applications[i].json();
  member(apps + "]");
  return out + "}";
}

std::string worldWithElement(std::string_view element) {
  return Desktop{.applications = {App{.element = std::string(element)}}}.json();
}

std::string worldAt(std::string_view now, std::string_view timeZone) {
  return Desktop{.now = std::string(now), .timeZone = std::string(timeZone)}.json();
}

std::string nested(int levels, std::string_view leaf, std::string_view topId) {
  std::string open, close;
  for (int i = 0; i < levels; ++i) {
    open += "{";
    if (i == 0 && !topId.empty()) open += "\"$id\": " + jsonString(topId) + ", ";
    open += "\"AXRole\": \"AXGroup\", \"AXChildren\": [";
    close += "]}";
  }
  return open + std::string(leaf) + close;
}

ScopedWorld::ScopedWorld(std::string_view json) {
  auto world = World::parse(json, "test world");
  current_ = world.get();
  previous_ = installWorld(std::move(world));
}

ScopedWorld::~ScopedWorld() { installWorld(std::move(previous_)); }

ElementRef ScopedWorld::element(std::string_view id) const {
  if (ElementRef e = current_->findElement(id)) return e;
  throw WorldError("test world: no element named " + std::string(id));
}

const std::string& idOf(ElementRef element) { return element->name; }

namespace {

// What `body` writes on the stream that `capture` and `captured` (gtest's pair for it) take.
std::string capturing(void (*capture)(), std::string (*captured)(), const std::function<void()>& body) {
  capture();
  body();
  return captured();
}

}  // namespace

std::string stdoutOf(const std::function<void()>& body) {
  return capturing(::testing::internal::CaptureStdout, ::testing::internal::GetCapturedStdout, body);
}

std::string stderrOf(const std::function<void()>& body) {
  return capturing(::testing::internal::CaptureStderr, ::testing::internal::GetCapturedStderr, body);
}

Printed printedBy(const std::function<void()>& body) {
  Printed printed;
  printed.out = stdoutOf([&] { printed.err = stderrOf(body); });
  return printed;
}

std::vector<std::string> attributesRead(const std::vector<std::string>& journal, std::string_view element) {
  const std::string prefix = "{\"op\":\"read\",\"element\":" + jsonString(element) + ",\"attribute\":\"";
  std::vector<std::string> attributes;
  for (const std::string& line : journal)
    if (line.starts_with(prefix) && line.ends_with("\"}"))
      attributes.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 2));
  return attributes;
}

}  // namespace platform::testing
