// page-tree-dump: the pruned text and the address of the page in a browser's focused window, as
// one hand-written {"content":...,"url":...} object on standard output or in a file, or one
// "ERROR: " line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "probes/page-tree-dump/pruned_tree.h"

namespace probes::page_tree_dump {

// What the command line asks for. A run starts strict and content-only and no option clears
// them: every run from the command line is strict and content-only, whatever the usage says.
struct RunSettings {
  std::string browserKey;
  std::optional<std::string> outputFile;
  bool flattened = false;
  bool strict = true;
  bool contentOnly = true;
};

// The settings of `args` (the program path first, the browser key second): the options in any
// order, any other argument not starting with "-" as the output path (the last one wins),
// anything else starting with "-" ignored.
RunSettings parseRunSettings(const std::vector<std::string>& args);

std::string usageText();
void printUsage();

// {"content":"<lines joined by the line separator>","url":"<address or empty>"}, no blanks. The
// strings escape backslash, double quote, line feed, carriage return and tab as two-character
// escapes, other controls as \u00xx, and leave everything else (the slash included) as it is.
std::string pageDocument(const std::vector<std::string>& lines, const std::optional<std::string>& url);

// The whole job once the command line is read: prints or writes the document, or prints one
// "ERROR: " line.
void dumpPrunedTree(std::string_view browserKey, const std::optional<std::string>& outputFile, bool flattened = false,
                    bool strict = false, bool contentOnly = false, const PruneRules& rules = kPruneRules);

// The program: no argument prints the usage with status 1; "--help" or "-h" first prints it with
// status 0; every other run ends with 0.
int run(const std::vector<std::string>& args);

}  // namespace probes::page_tree_dump
