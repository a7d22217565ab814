// What every reader prints besides its document: usage texts, debug blocks and error records,
// and the opening of the target with its failure printed as an error record.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/json/writer.h"
#include "shared/target/target.h"

namespace readers {

// The permission message most readers print with "PermissionDenied".
inline constexpr std::string_view kEnableAccessibility =
    "Enable Accessibility permissions in System Settings \u2192 Privacy & Security \u2192 Accessibility.";

// Writes the text as it is, flushed at once so it keeps its place before the JSON document.
void printText(std::string_view text);

// Prints one ErrorOutput record as the whole document.
void printError(std::string code, std::string message, json::Slash slash);

// "=== DEBUG: <label> Extraction ===", one line per fact, "=== END DEBUG ===", an empty line.
void printDebugBlock(std::string_view label, const std::vector<std::string>& facts);

inline const char* boolText(bool value) { return value ? "true" : "false"; }

// Opens the plan's target; when a step fails, prints the failure's record as the document and
// gives none.
std::optional<target::Target> openOrPrintError(const target::Plan& plan, json::Slash slash);

}  // namespace readers
