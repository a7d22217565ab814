// Values of the simulated desktop's accessibility attributes, and the element handle.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace platform {

struct Node;
// Handle of one accessibility element (an application, a window or any node). Handles stay
// valid for the life of the process; two handles of the same element compare equal.
using ElementRef = const Node*;

struct Url {
  std::string absoluteString;
};
// Kinds the readers never take text from; kept so that a wrong-kind value can be told apart
// from a missing one inside the platform (the accessors treat both as absent).
struct AttributedString {
  std::string text;
};
struct Range {};

class Value;
using Array = std::vector<Value>;

class Value {
 public:
  using Storage = std::variant<std::string, double, bool, Url, ElementRef, Array, AttributedString, Range>;

  Value() = default;
  template <typename T>
  explicit Value(T v) : storage_(std::move(v)) {}

  const std::string* string() const { return std::get_if<std::string>(&storage_); }
  const double* number() const { return std::get_if<double>(&storage_); }
  const bool* boolean() const { return std::get_if<bool>(&storage_); }
  const Url* url() const { return std::get_if<Url>(&storage_); }
  const ElementRef* element() const { return std::get_if<ElementRef>(&storage_); }
  const Array* array() const { return std::get_if<Array>(&storage_); }
  bool isAttributedString() const { return std::holds_alternative<AttributedString>(storage_); }
  bool isRange() const { return std::holds_alternative<Range>(storage_); }

 private:
  Storage storage_;
};

}  // namespace platform
