// A JSON document under construction: what the programs print. Objects keep their members in
// insertion order; the writers decide whether keys come out sorted. Deliberately small: the
// programs only build documents, they never read them back.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace json {

class Value {
 public:
  using Array = std::vector<Value>;
  using Member = std::pair<std::string, Value>;
  using Object = std::vector<Member>;

  Value() = default;  // null
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int i) : v_(static_cast<std::int64_t>(i)) {}
  Value(long i) : v_(static_cast<std::int64_t>(i)) {}
  Value(long long i) : v_(static_cast<std::int64_t>(i)) {}
  Value(unsigned long i) : v_(static_cast<std::int64_t>(i)) {}
  Value(double d) : v_(d) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  template <typename T>
  Value(const std::vector<T>& list) : v_(Array(list.begin(), list.end())) {}

  static Value array(std::initializer_list<Value> members = {}) { return Value(Array(members)); }
  static Value object(std::initializer_list<Member> members = {}) { return Value(Object(members)); }

  // The member `key` of an object (appended as null when missing); a null value becomes an
  // empty object first.
  Value& operator[](std::string_view key);
  // Appends to an array; a null value becomes an empty array first.
  void push_back(Value member);

  const bool* asBool() const { return std::get_if<bool>(&v_); }
  const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&v_); }
  const double* asNumber() const { return std::get_if<double>(&v_); }
  const std::string* asString() const { return std::get_if<std::string>(&v_); }
  const Array* asArray() const { return std::get_if<Array>(&v_); }
  const Object* asObject() const { return std::get_if<Object>(&v_); }
  bool isNull() const { return std::holds_alternative<std::nullptr_t>(v_); }

 private:
  explicit Value(Array a) : v_(std::move(a)) {}
  explicit Value(Object o) : v_(std::move(o)) {}

  std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object> v_;
};

}  // namespace json
