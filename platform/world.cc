// The world: loading a file (the loader itself: platform/world_loader.h), its first fault, and
// the lookups of the seams.
#include "platform/world.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "platform/json_stream.h"
#include "platform/utf8.h"
#include "platform/world_loader.h"

namespace platform {

void WorldLoader::finish(std::string_view text, const Json* document, std::string_view source) {
  if (textFault_.found) textFault_.raise(text, source);
  auto at = [&](const std::string& pointer, const std::string& what) {
    return WorldError(std::string(source) + ": at " + (pointer.empty() ? "/" : pointer) + ": " + what);
  };
  if (rootNotObject_) throw at("", "the document must be an object");

  for (PendingRef& ref : refs_) {
    if (auto it = ids_.find(ref.id); it != ids_.end()) {
      ref.target = it->second;
      *ref.slot = Value(ElementRef{ref.target});
    } else {
      faults_.push_back(Fault{ref.place, "", "no element has $id \"" + ref.id + "\""});
    }
  }

  // The top-level members in the order of the file: members do not overlap, so the first that
  // has a fault holds the first fault of the file.
  constexpr std::size_t kApplications = world_section::kSectionCount;
  std::vector<std::pair<std::uint64_t, std::size_t>> members;
  for (std::size_t i = 0; i < world_section::kSectionCount; ++i)
    if (sections_[i]) members.emplace_back(sectionPlaces_[i], i);
  if (applicationsPlace_) members.emplace_back(applicationsPlace_, kApplications);
  std::sort(members.begin(), members.end());
  for (const auto& [place, i] : members) {
    if (i == kApplications) {
      if (appsNotArray_) throw at("/applications", "must be an array");
      if (faults_.empty()) continue;
      const Fault& first = *std::min_element(faults_.begin(), faults_.end(),
                                             [](const Fault& a, const Fault& b) { return a.place < b.place; });
      throw at(json_stream::pointerOf(text, document, first.place) + first.below, first.what);
    }
    const world_section::Entry& section = world_section::kSections[i];
    const std::string pointer = "/" + std::string(section.name);
    try {
      section.read(world_section::Section(*sections_[i], pointer, source), world_);
    } catch (const Json::exception& e) {
      std::string what = e.what();
      if (auto q = what.find("] "); q != std::string::npos) what.erase(0, q + 2);
      throw at(pointer, what);
    }
  }

  // The first listing decides. A child with many attributes, listed many times, is searched once.
  std::unordered_set<const Node*> settled;
  for (const ParentLink& link : links_) {
    Node* child = const_cast<Node*>(link.child ? link.child : refs_[link.ref].target);
    if (child->attributes.size() > 8 && !settled.insert(child).second) continue;
    if (!child->find("AXParent")) child->attributes.push_back({axParent_, Value(ElementRef{link.parent}), {}});
  }
  for (std::size_t i = 0; i < world_.applications.size(); ++i) {
    if (hasElement_[i]) continue;
    Application& app = world_.applications[i];
    Node& n = world_.nodes_.emplace_back();
    n.name = "app" + std::to_string(app.info.pid);
    app.element = &n;
  }
}

std::unique_ptr<World> World::parse(std::string_view json, std::string_view source) {
  std::string mended;
  std::string_view text = json;
  if (json_stream::firstIllFormed(json) != json.size()) {
    mended = mendUtf8(json);
    text = mended;
  }
  try {
    try {
      auto world = std::make_unique<World>();
      WorldLoader loader(*world);
      json_stream::feed(text, nullptr, loader);
      loader.finish(text, nullptr, source);
      return world;
    } catch (const RepeatedMember&) {
    }
    // A member named twice stands at its first place with its last value; a parsed document
    // gives exactly that.
    json_stream::DocumentParser parser;
    parser.begin();
    json_stream::Json::sax_parse(text.data(), text.data() + text.size(), &parser);
    if (parser.fault.found) parser.fault.raise(text, source);
    auto world = std::make_unique<World>();
    WorldLoader loader(*world);
    json_stream::replay(parser.root(), loader);
    loader.finish(text, &parser.root(), source);
    return world;
  } catch (const json_stream::Json::exception& e) {
    std::string what = e.what();
    if (auto q = what.find("] "); q != std::string::npos) what.erase(0, q + 2);
    throw WorldError(std::string(source) + ": " + what);
  }
}

std::unique_ptr<World> World::empty() { return std::make_unique<World>(); }

const Application* World::findApplication(int pid) const {
  for (const Application& a : applications)
    if (a.info.pid == pid) return &a;
  return nullptr;
}

ElementRef World::findElement(std::string_view name) const {
  for (const Node& n : nodes_)
    if (n.name == name) return &n;
  return nullptr;
}

ElementRef World::deadElement(int pid) {
  std::string name = "pid" + std::to_string(pid);
  for (const Node& n : deadNodes_)
    if (n.name == name) return &n;
  Node& n = deadNodes_.emplace_back();
  n.name = std::move(name);
  n.dead = true;
  return &n;
}

}  // namespace platform
