// The loader's events: each value, container and key of the file, as the parser gives them, in
// the place the open containers give it (platform/world_loader.h).
#include "platform/world_loader.h"

namespace platform {

bool WorldLoader::scalar(const Scalar& s) {
  if (frames_.empty()) {
    rootNotObject_ = seq_;
    return true;
  }
  Frame& f = frames_.back();
  switch (f.kind) {
    case Kind::document:
      if (f.role == Role::applications) {
        appsNotArray_ = seq_;
      } else if (f.role == Role::section) {
        section_.begin();
        toSection(s);
        sections_[f.start] = std::move(section_.root());
      }
      return true;
    case Kind::applications:
      fault(seq_, "", "an application must be an object");
      return true;
    case Kind::application:
      switch (f.role) {
        case Role::pid: {
          // Process ids are 32-bit signed numbers.
          constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
          constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
          if (s.type == Scalar::kInteger && s.i >= lowest && s.i <= highest)
            app_.app.info.pid = static_cast<int>(s.i);
          else if (s.type == Scalar::kNatural && s.u <= static_cast<std::uint64_t>(highest))
            app_.app.info.pid = static_cast<int>(s.u);
          else
            fault(f.keySeq, "", "must be an integer process id");
          return true;
        }
        case Role::bundleIdentifier:
        case Role::localizedName: {
          const bool bundle = f.role == Role::bundleIdentifier;
          if (s.type == Scalar::kText)
            (bundle ? app_.app.info.bundleIdentifier : app_.app.info.localizedName) = std::move(*s.s);
          else
            fault(f.keySeq, "", "must be a text");
          return true;
        }
        case Role::appElement:
          fault(seq_, "", "must be an element object");
          return true;
        default:
          return true;
      }
    case Kind::element:
      if (f.role == Role::id) {
        if (s.type == Scalar::kText)
          setId(f, *s.s);
        else
          fault(f.keySeq, "", "must be a text");
      } else if (s.type != Scalar::kNull) {
        deliver(valueOf(s));
      }
      return true;
    case Kind::special:
      if (SpecialMember* m = specialMember(f.role); m && s.type == Scalar::kText) {
        m->text = true;
        m->value = std::move(*s.s);
      }
      return true;
    case Kind::array:
      if (s.type == Scalar::kNull) fault(seq_, "", "an array member cannot be null");
      deliver(valueOf(s));
      return true;
    case Kind::skip:
      return true;
    case Kind::section:
      toSection(s);
      return true;
  }
  return true;
}

void WorldLoader::setId(Frame& f, std::string& id) {
  Node& n = *elements_[f.start].node;
  n.name = std::move(id);
  // The first holder of a name keeps it; a later one is the duplicate.
  if (ids_.emplace(n.name, &n).second)
    idChanges_.push_back(n.name);
  else
    fault(f.keySeq, "", "duplicate $id \"" + n.name + "\"");
}

void WorldLoader::open(bool array) {
  if (frames_.empty()) {
    if (array) rootNotObject_ = seq_;
    frames_.emplace_back(array ? Kind::skip : Kind::document);
    return;
  }
  Frame& f = frames_.back();
  switch (f.kind) {
    case Kind::document:
      if (f.role == Role::applications) {
        if (!array) appsNotArray_ = seq_;
        frames_.emplace_back(array ? Kind::applications : Kind::skip);
      } else if (f.role == Role::section) {
        const std::size_t section = f.start;
        section_.begin();
        array ? section_.start_array(0) : section_.start_object(0);
        frames_.emplace_back(Kind::section).start = section;
      } else {
        frames_.emplace_back(Kind::skip);
      }
      return;
    case Kind::applications:
      if (array) {
        fault(seq_, "", "an application must be an object");
        frames_.emplace_back(Kind::skip);
      } else {
        app_ = ApplicationState{};
        app_.startSeq = seq_;
        frames_.emplace_back(Kind::application);
      }
      return;
    case Kind::application:
      switch (f.role) {
        case Role::pid:
          fault(f.keySeq, "", "must be an integer process id");
          break;
        case Role::bundleIdentifier:
        case Role::localizedName:
          fault(f.keySeq, "", "must be a text");
          break;
        case Role::appElement:
          if (!array) return pushElement(Role::appElement);
          fault(seq_, "", "must be an element object");
          break;
        default:
          break;
      }
      frames_.emplace_back(Kind::skip);
      return;
    case Kind::element:
      if (f.role == Role::id) {
        fault(f.keySeq, "", "must be a text");
        frames_.emplace_back(Kind::skip);
      } else if (array) {
        const char* name = scratch_.back().name.data();
        Frame& a = frames_.emplace_back(Kind::array, Role::attribute);
        a.role = Role::member;
        a.childList = name == axChildren_.data() || name == axWindows_.data();
        a.start = values_.size();
      } else {
        pushElement(Role::attribute);
      }
      return;
    case Kind::special:
      frames_.emplace_back(Kind::skip);
      return;
    case Kind::array:
      if (array) {
        Frame& a = frames_.emplace_back(Kind::array, Role::member);
        a.role = Role::member;
        a.start = values_.size();
      } else {
        pushElement(Role::member);
      }
      return;
    case Kind::skip:
      ++f.skipped;
      return;
    case Kind::section:
      array ? section_.start_array(0) : section_.start_object(0);
      return;
  }
}

void WorldLoader::pushElement(Role context) {
  const bool listed = context == Role::member && frames_.back().childList;
  Frame& f = frames_.emplace_back(Kind::element, context);
  f.role = Role::attribute;
  f.startSeq = seq_;
  f.start = elements_.size();
  ElementState& e = elements_.emplace_back();
  e.marks = Marks{world_.nodes_.size(), idChanges_.size(), links_.size(), refs_.size(), faults_.size()};
  e.attrStart = scratch_.size();
  e.listed = listed;
  e.node = &world_.nodes_.emplace_back();
  e.nodeIndex = world_.nodes_.size() - 1;
  e.node->name = "e" + std::to_string(world_.nodes_.size());
}

bool WorldLoader::key(std::string& k) {
  ++seq_;
  Frame& f = frames_.back();
  f.keySeq = seq_;
  switch (f.kind) {
    case Kind::document:
      f.role = Role::ignored;
      if (k == "applications") {
        if (applicationsPlace_) throw RepeatedMember{};
        applicationsPlace_ = seq_;
        f.role = Role::applications;
      } else {
        for (std::size_t i = 0; i < world_section::kSectionCount; ++i) {
          if (k == world_section::kSections[i].name) {
            f.role = Role::section;
            f.start = i;
            if (!sectionPlaces_[i]) sectionPlaces_[i] = seq_;
          }
        }
      }
      return true;
    case Kind::application: {
      auto claim = [&](bool& seen, Role role) {
        if (seen) throw RepeatedMember{};
        seen = true;
        f.role = role;
      };
      if (k == "pid")
        claim(app_.sawPid, Role::pid);
      else if (k == "bundleIdentifier")
        claim(app_.sawBundle, Role::bundleIdentifier);
      else if (k == "localizedName")
        claim(app_.sawName, Role::localizedName);
      else if (k == "element")
        claim(app_.sawElement, Role::appElement);
      else
        f.role = Role::ignored;
      return true;
    }
    case Kind::element: {
      ElementState& e = elements_[f.start];
      if (k.size() > 1 && k[0] == '$') {
        if (k == "$id") {
          if (e.sawId) throw RepeatedMember{};
          e.sawId = true;
          f.role = Role::id;
          return true;
        }
        if (k == "$ref" || k == "$url" || k == "$kind" || k == "$error") {
          retract(f);
          f.role = k == "$ref" ? Role::ref : k == "$url" ? Role::url : k == "$kind" ? Role::kind : Role::error;
          *specialMember(f.role) = SpecialMember{true, false, {}, seq_};
          return true;
        }
      }
      std::string_view name = intern(k);
      // Attribute names are interned, so a repeated name is a repeated address.
      if (e.names) {
        if (!e.names->insert(name.data()).second) throw RepeatedMember{};
      } else {
        for (std::size_t i = e.attrStart; i < scratch_.size(); ++i)
          if (scratch_[i].name.data() == name.data()) throw RepeatedMember{};
        if (scratch_.size() - e.attrStart >= 16) {
          e.names = std::make_unique<std::unordered_set<const char*>>();
          for (std::size_t i = e.attrStart; i < scratch_.size(); ++i) e.names->insert(scratch_[i].name.data());
          e.names->insert(name.data());
        }
      }
      if (name.data() == axParent_.data()) e.sawParent = true;
      if (name == "text") e.textSeq = seq_;
      scratch_.push_back(Attribute{name, std::nullopt, ax::Error::success});
      f.role = Role::attribute;
      return true;
    }
    case Kind::special:
      f.role = k == "$ref"     ? Role::ref
               : k == "$url"   ? Role::url
               : k == "$kind"  ? Role::kind
               : k == "$error" ? Role::error
               : k == "text"   ? Role::text
                               : Role::ignored;
      if (SpecialMember* m = specialMember(f.role)) *m = SpecialMember{true, false, {}, seq_};
      return true;
    case Kind::section:
      section_.key(k);
      return true;
    case Kind::applications:
    case Kind::array:
    case Kind::skip:
      return true;
  }
  return true;
}

void WorldLoader::close(bool array) {
  Frame& f = frames_.back();
  switch (f.kind) {
    case Kind::document:
    case Kind::applications:
      frames_.pop_back();
      return;
    case Kind::application:
      frames_.pop_back();
      finishApplication();
      return;
    case Kind::element:
      finishElement();
      return;
    case Kind::special:
      finishSpecial();
      return;
    case Kind::array:
      finishArray();
      return;
    case Kind::skip:
      if (f.skipped)
        --f.skipped;
      else
        frames_.pop_back();
      return;
    case Kind::section:
      array ? section_.end_array() : section_.end_object();
      if (section_.done()) {
        sections_[f.start] = std::move(section_.root());
        frames_.pop_back();
      }
      return;
  }
}

}  // namespace platform
