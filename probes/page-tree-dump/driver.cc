#include "probes/page-tree-dump/driver.h"

#include <array>
#include <cstdio>

#include "probes/common/line_separator.h"
#include "probes/page-tree-dump/page_address.h"
#include "shared/accessibility/read_snapshot.h"
#include "shared/browsers/browser_table.h"
#include "shared/files/output_file.h"
#include "shared/json/writer.h"
#include "shared/program/output.h"
#include "shared/target/target.h"
#include "shared/text/text.h"

namespace probes::page_tree_dump {

namespace {

// What the address search and the tree builder read from most of the elements they visit: the
// first read of one of them on an element fetches those the element lacks in one round trip. An
// identifier is read on its own.
constexpr std::array<std::string_view, 7> kWalkedAttributes = {
    "AXRole", "AXRoleDescription", "AXTitle", "AXValue", "AXDescription", "AXURL", "AXChildren",
};

// The browser's focused window only; the messages of the "ERROR: " lines.
target::Plan browserPlan(std::string_view browserKey) {
  return target::Plan{
      .application = target::BrowserKey{std::string(browserKey)},
      .enhancedInterface = true,
      .window = target::WindowChoice::focused,
      .reports = {
          .notTrusted = {"",
                         "Please enable Accessibility permissions in System Settings \u2192 Privacy & Security "
                         "\u2192 Accessibility."},
          .unknownBrowser = target::kUnknownBrowser,
          .notRunning = {"", "{browser} is not running."},
          .noWindow = {"", "No focused {browser} window found."},
      }};
}

void printErrorLine(std::string_view message) { program::writeStdout("ERROR: " + std::string(message) + "\n"); }

// Pads on the right to `width` user-perceived characters.
std::string padded(std::string_view text, std::size_t width) {
  const std::size_t count = text::characterCount(text);
  return std::string(text) + std::string(count < width ? width - count : 0, ' ');
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The "Pruning Modes" box: two columns 13 and 62 characters wide inside, 78 in all.
std::string modesBox() {
  const auto border = [](std::string_view left, std::string_view middle, std::string_view right) {
    return std::string(left) + repeated("\u2500", 13) + std::string(middle) + repeated("\u2500", 62) +
           std::string(right) + "\n";
  };
  const auto row = [](std::string_view left, std::string_view right) {
    return "\u2502 " + padded(left, 12) + "\u2502 " + padded(right, 61) + "\u2502\n";
  };
  const std::string separator = border("\u251C", "\u253C", "\u2524");
  return border("\u250C", "\u252C", "\u2510") + row("Mode", "Description") + separator +
         row("Normal", "Removes empty containers, collapses nesting") + row("", "Min text: 3 chars, Max depth: 100") +
         separator + row("--strict", "+ Skips buttons, images, UI controls") +
         row("", "+ Filters UI noise (\"close\", \"menu\", timestamps, etc.)") +
         row("", "+ Min text: 10 chars, Max depth: 50") + row("", "+ Skips duplicate text entirely") + separator +
         row("--content", "MAXIMUM reduction - just text content") +
         row("", "Only: AXStaticText, AXHeading, AXLink, AXListItem, AXCell") +
         row("", "No formatting, no roles, no structure") + border("\u2514", "\u2534", "\u2518");
}

constexpr std::string_view kProgramName = "page-tree-dump";

}  // namespace

RunSettings parseRunSettings(const std::vector<std::string>& args) {
  RunSettings settings;
  if (args.size() > 1) settings.browserKey = args[1];
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--flat" || arg == "-f") {
      settings.flattened = true;
    } else if (arg == "--strict" || arg == "-s") {
      settings.strict = true;
    } else if (arg == "--content" || arg == "-c") {
      settings.contentOnly = true;
      settings.strict = true;
    } else if (!arg.starts_with("-")) {
      settings.outputFile = arg;
    }
  }
  return settings;
}

std::string usageText() {
  const std::string name(kProgramName);
  std::string examples;
  const std::pair<const char*, const char*> rows[] = {
      {"chrome", "# Normal pruned tree"},
      {"chrome pruned.txt", "# Save to file"},
      {"chrome --flat", "# Flattened output"},
      {"chrome --strict", "# Strict pruning"},
      {"chrome --strict --flat", "# Strict + flat"},
      {"chrome out.txt --content", "# Content only (smallest)"},
  };
  for (const auto& [arguments, comment] : rows) examples += "  " + name + " " + padded(arguments, 32) + comment + "\n";
  return "Pruned AX Tree Dumper (LLM Optimized)\n" + std::string(37, '=') +
         "\n"
         "\n"
         "Dumps a SIMPLIFIED accessibility tree optimized for LLM consumption.\n"
         "\n"
         "Usage: " +
         name +
         " <browser> [output-file] [options]\n"
         "\n"
         "Arguments:\n"
         "  <browser>        Browser to inspect. Supported: " +
         browsers::sortedBrowserKeys() +
         "\n"
         "  [output-file]    Optional. Save to file instead of stdout.\n"
         "\n"
         "Options:\n"
         "  --flat, -f       Output flattened content (no tree structure)\n"
         "  --strict, -s     Enable STRICT mode (aggressive pruning)\n"
         "  --content, -c    Content only mode (MAXIMUM reduction, just text)\n"
         "\n"
         "Examples:\n" +
         examples +
         "\n"
         "Pruning Modes:\n" +
         modesBox() +
         "\n"
         "Typical Reduction:\n"
         "  Normal:   60-80%\n"
         "  Strict:   80-95%\n"
         "  Content:  90-99%";
}

void printUsage() { program::writeStdout(usageText() + "\n"); }

std::string pageDocument(const std::vector<std::string>& lines, const std::optional<std::string>& url) {
  std::string out = "{\"content\":\"";
  json::appendEscaped(out, text::join(lines, kLineSeparator), json::Slash::plain, json::ShortEscapes::lineBreaksAndTab);
  out += "\",\"url\":\"";
  json::appendEscaped(out, url.value_or(""), json::Slash::plain, json::ShortEscapes::lineBreaksAndTab);
  return out + "\"}";
}

void dumpPrunedTree(std::string_view browserKey, const std::optional<std::string>& outputFile, bool flattened,
                    bool strict, bool contentOnly, const PruneRules& rules) {
  const target::Opened opened = target::openTarget(browserPlan(browserKey));
  if (!opened.target) return printErrorLine(opened.report.message);
  const AXUIElementRef window = opened.target->window;

  const std::optional<std::string> pageURL = findPageURL(window);

  PrunedTreeDumper dumper(strict, rules);
  const std::optional<PrunedNode> root = dumper.buildPrunedTree(window, 0);
  if (!root) return printErrorLine("Could not build pruned tree.");
  if (contentOnly)
    dumper.formatContentOnly(*root);
  else if (flattened)
    dumper.formatFlattened(*root);
  else
    dumper.formatPrunedTree(*root, 0);

  const std::string document = pageDocument(dumper.output(), pageURL);
  if (!outputFile) return program::writeStdout(document + "\n");
  if (const int error = files::writeFileAtomically(*outputFile, document))
    printErrorLine("Could not write to file: " + files::describeError(error));
}

int run(const std::vector<std::string>& args) {
  accessibility::ReadSnapshot snapshot(kWalkedAttributes);
  if (args.size() < 2) {
    printUsage();
    return 1;
  }
  if (args[1] == "--help" || args[1] == "-h") {
    printUsage();
    return 0;
  }
  const RunSettings settings = parseRunSettings(args);
  dumpPrunedTree(settings.browserKey, settings.outputFile, settings.flattened, settings.strict, settings.contentOnly);
  return 0;
}

}  // namespace probes::page_tree_dump
