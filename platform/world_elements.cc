// What the loader makes of a finished container: an element, an array, an application, or an
// object that turns out to be a value ("$ref", "$url", "$kind", "$error").
#include "platform/world_loader.h"

namespace platform {

namespace {

struct ErrorName {
  const char* name;
  ax::Error error;
};
constexpr ErrorName kErrorNames[] = {
    {"failure", ax::Error::failure},
    {"illegalArgument", ax::Error::illegalArgument},
    {"invalidUIElement", ax::Error::invalidUIElement},
    {"cannotComplete", ax::Error::cannotComplete},
    {"attributeUnsupported", ax::Error::attributeUnsupported},
    {"noValue", ax::Error::noValue},
    {"notImplemented", ax::Error::notImplemented},
    {"apiDisabled", ax::Error::apiDisabled},
};

}  // namespace

// The object of frame `f` has a member that makes it a value rather than an element: forget all
// that was made inside it, which lies at the ends of the lists.
void WorldLoader::retract(Frame& f) {
  ElementState& e = elements_[f.start];
  special_ = Special{};
  if (e.textSeq) {
    for (std::size_t i = e.attrStart; i < scratch_.size(); ++i) {
      const Attribute& a = scratch_[i];
      if (a.name != "text") continue;
      special_.text.present = true;
      special_.text.seq = e.textSeq;
      if (a.value && a.value->string()) {
        special_.text.text = true;
        special_.text.value = *a.value->string();
      }
    }
  }
  scratch_.resize(e.attrStart);
  // The registrations point into the nodes' names: undo them before the nodes go.
  while (idChanges_.size() > e.marks.ids) {
    ids_.erase(idChanges_.back());
    idChanges_.pop_back();
  }
  while (world_.nodes_.size() > e.marks.nodes) world_.nodes_.pop_back();
  links_.resize(e.marks.links);
  refs_.resize(e.marks.refs);
  faults_.resize(e.marks.faults);
  const std::size_t self = frames_.size() - 1;
  while (!slots_.empty() && slots_.back().frame == self) slots_.pop_back();
  elements_.pop_back();
  f.kind = Kind::special;
  if (f.context == Role::appElement) fault(f.startSeq, "", "must be an element object");
}

// Hands a finished value to the container that holds it; `ref` marks a forward reference whose
// target is filled in at the end.
void WorldLoader::deliver(Value value, std::size_t ref) {
  Frame& f = frames_.back();
  const std::size_t self = frames_.size() - 1;
  if (f.kind == Kind::array) {
    if (ref != kNoRef) slots_.push_back({self, values_.size() - f.start, ref});
    values_.push_back(std::move(value));
  } else {
    const ElementState& e = elements_[f.start];
    if (ref != kNoRef) slots_.push_back({self, scratch_.size() - 1 - e.attrStart, ref});
    scratch_.back().value = std::move(value);
  }
}

void WorldLoader::finishApplication() {
  if (!app_.sawPid) fault(app_.startSeq, "/pid", "must be an integer process id");
  hasElement_.push_back(app_.sawElement);
  world_.applications.push_back(std::move(app_.app));
}

void WorldLoader::finishElement() {
  const std::size_t self = frames_.size() - 1;
  const Role context = frames_.back().context;
  ElementState& e = elements_.back();
  Node& n = *e.node;
  n.attributes.reserve(scratch_.size() - e.attrStart + (e.listed && !e.sawParent ? 1 : 0));
  for (std::size_t i = e.attrStart; i < scratch_.size(); ++i) n.attributes.push_back(std::move(scratch_[i]));
  scratch_.resize(e.attrStart);
  while (!slots_.empty() && slots_.back().frame == self) {
    refs_[slots_.back().ref].slot = &*n.attributes[slots_.back().index].value;
    slots_.pop_back();
  }
  elements_.pop_back();
  frames_.pop_back();
  if (context == Role::appElement)
    app_.app.element = &n;
  else
    deliver(Value(ElementRef{&n}));
}

void WorldLoader::finishArray() {
  const std::size_t self = frames_.size() - 1;
  const Frame& f = frames_.back();
  std::size_t firstSlot = slots_.size();
  while (firstSlot > 0 && slots_[firstSlot - 1].frame == self) --firstSlot;
  Value value;
  if (f.start == values_.size()) {
    // Most arrays in a world are empty child lists; they share one array.
    static const auto kEmpty = std::make_shared<Array>();
    value = Value(kEmpty);
  } else {
    Array members(std::make_move_iterator(values_.begin() + static_cast<std::ptrdiff_t>(f.start)),
                  std::make_move_iterator(values_.end()));
    values_.resize(f.start);
    if (f.childList) {
      const Node* parent = elements_.back().node;
      std::size_t s = firstSlot;
      for (std::size_t i = 0; i < members.size(); ++i) {
        if (s < slots_.size() && slots_[s].index == i) {
          links_.push_back({nullptr, slots_[s++].ref, parent});
        } else if (const ElementRef* child = members[i].element(); child && *child) {
          links_.push_back({*child, kNoRef, parent});
        }
      }
    }
    // Moving the members keeps their addresses, so the slots can point at them now.
    for (std::size_t s = firstSlot; s < slots_.size(); ++s) refs_[slots_[s].ref].slot = &members[slots_[s].index];
    value = Value(std::move(members));
  }
  slots_.resize(firstSlot);
  frames_.pop_back();
  deliver(std::move(value));
}

std::optional<Value> WorldLoader::reference(const SpecialMember& ref, std::size_t& pending) {
  if (!ref.text) {
    fault(ref.seq, "", "must be a text");
    return std::nullopt;
  }
  if (auto it = ids_.find(ref.value); it != ids_.end()) return Value(ElementRef{it->second});
  pending = refs_.size();
  refs_.push_back(PendingRef{ref.value, nullptr, nullptr, ref.seq});
  return Value(ElementRef{nullptr});
}

void WorldLoader::finishSpecial() {
  const Role context = frames_.back().context;
  const std::uint64_t start = frames_.back().startSeq;
  frames_.pop_back();
  if (context == Role::appElement) return;  // already a fault

  if (special_.error.present) {
    if (context == Role::member) {
      fault(start, "", "$error stands only as an attribute's value");
      deliver(faulty());
      return;
    }
    if (special_.error.text) {
      for (const ErrorName& e : kErrorNames) {
        if (special_.error.value == e.name) {
          scratch_.back().error = e.error;
          return;
        }
      }
    }
    fault(special_.error.seq, "",
          "unknown error name (use cannotComplete, attributeUnsupported, noValue, failure, invalidUIElement, "
          "illegalArgument, notImplemented or apiDisabled)");
    return;
  }
  std::size_t pending = kNoRef;
  std::optional<Value> value;
  if (special_.ref.present) {
    value = reference(special_.ref, pending);
  } else if (special_.url.present) {
    if (special_.url.text)
      value = Value(Url{std::move(special_.url.value)});
    else
      fault(special_.url.seq, "", "must be a text");
  } else if (special_.kind.text && special_.kind.value == "attributedString") {
    if (special_.text.present && !special_.text.text)
      fault(special_.text.seq, "", "must be a text");
    else
      value = Value(AttributedString{std::move(special_.text.value)});
  } else if (special_.kind.text && special_.kind.value == "range") {
    value = Value(Range{});
  } else {
    fault(special_.kind.seq, "", "must be \"attributedString\" or \"range\"");
  }
  deliver(value ? std::move(*value) : faulty(), pending);
}

}  // namespace platform
