// A plain search that compares bytes through the upper-case table.
#include "text/caseless_search.h"

#include <string>

#include "text/case_tables.h"

namespace shifrodel {

// The first index at or after `start` where `pattern` matches without regard to case. An empty
// pattern or text, a start past the end, or a pattern longer than the rest of the text gives npos.
std::size_t FindCaseless(std::string_view text, std::string_view pattern, std::size_t start) {
  if (pattern.empty() || text.empty() || start >= text.size() ||
      pattern.size() > text.size() - start) {
    return std::string_view::npos;
  }
  const auto& upper = UpperCaseTable();
  const std::uint8_t first = upper[static_cast<std::uint8_t>(pattern[0])];
  // With a text of 10 bytes and a pattern of 3, i runs to 7 at most, so text[i + k] stays within
  // the text.
  const std::size_t last_start = text.size() - pattern.size();
  for (std::size_t i = start; i <= last_start; ++i) {
    // Testing the first byte alone skips most positions before the inner loop starts.
    if (upper[static_cast<std::uint8_t>(text[i])] != first) continue;
    std::size_t k = 1;
    while (k < pattern.size() && upper[static_cast<std::uint8_t>(text[i + k])] ==
                                     upper[static_cast<std::uint8_t>(pattern[k])]) {
      ++k;
    }
    if (k == pattern.size()) return i;
  }
  return std::string_view::npos;
}

}  // namespace shifrodel
