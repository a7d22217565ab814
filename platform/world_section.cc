#include "platform/world_section.h"

#include <cstdio>

namespace platform::world_section {

std::string numberText(double n) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", n);
  return text;
}

double Section::number(const Json& v, const std::string& below, double low, double high) const {
  if (!v.is_number() || !(v.get<double>() >= low) || !(v.get<double>() <= high))
    fail(below, "must be a number from " + numberText(low) + " to " + numberText(high));
  return v.get<double>();
}

}  // namespace platform::world_section
