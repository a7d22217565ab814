#include "readers/common/static_texts.h"

#include <utility>

#include "shared/accessibility/walk.h"
#include "shared/text/text.h"

namespace readers {

std::vector<std::string> collectStaticTexts(accessibility::AXUIElementRef element, int depthLimit,
                                            bool (*leftOut)(std::string_view), int depth) {
  std::vector<std::string> out;
  accessibility::walk(
      element, depthLimit,
      [&](accessibility::AXUIElementRef candidate, int) {
        if (accessibility::getRole(candidate) == "AXStaticText")
          if (auto value = accessibility::getValue(candidate); value && !value->empty()) {
            std::string trimmed = text::trimWhitespaceAndNewlines(*value);
            if (!trimmed.empty() && !(leftOut && leftOut(trimmed))) out.push_back(std::move(trimmed));
          }
        return accessibility::Next::descend;
      },
      depth);
  return out;
}

}  // namespace readers
