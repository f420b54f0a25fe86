// A profile file kept as its lines: reads find the section and the key
// without regard to case, and a write changes or adds one line only.
#include "settings/profile_file.h"

#include <utility>

#include "text/case_tables.h"
#include "text/trim.h"

namespace shifrodel {
namespace {

// Reused as the "no such line" index that FindSection, FindKey and the reads below test for.
constexpr std::size_t kNone = std::string::npos;

// The name of a "[name]" line, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  // Blanks are trimmed around the whole line and around the name, so "  [ Main ]  " gives "Main";
  // a line with no closing "]" still gives the rest of the line as its name.
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  return Trim(line.substr(0, line.find(']')));
}

// The key of a "key=value" line, or nullopt for comments and other lines.
std::optional<std::string_view> KeyName(std::string_view line) {
  // Only the left is trimmed before the ";" test, so "  ;a=1" is still a comment. The key ends at
  // the first "=", so a value may itself hold "="; a line like "=5" has an empty key and is
  // skipped.
  line = TrimLeft(line);
  if (line.empty() || line.front() == ';') return std::nullopt;
  const std::size_t equals = line.find('=');
  if (equals == kNone) return std::nullopt;
  const std::string_view key = TrimRight(line.substr(0, equals));
  if (key.empty()) return std::nullopt;
  return key;
}

// Removes one pair of matching quotes only: "\"75%\"" gives 75%, while a lone or mismatched quote
// is kept.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Each "\n" ends a line and one "\r" before it is dropped, so "a\r\n\r\nb\r\n" gives "a", "", "b",
// with no empty line after the final break.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    text.remove_prefix(end == kNone ? text.size() : end + 1);
  }
  return lines;
}

// Every line, the last one too, is followed by "\r\n", so a file that is read and then rewritten
// keeps its line count.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append("\r\n");
  return text;
}

// A value with a line break would split its line and add a line of its own to the file; each "\r"
// and "\n" becomes a space instead.
std::string OneLine(std::string_view value) {
  std::string line(value);
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return line;
}

}  // namespace

// The file is read once, here; a missing or unreadable file gives no lines. Later reads see only
// lines_ as this object last wrote them.
ProfileFile::ProfileFile(FileSystem& fs, std::string path)
    : fs_(fs), path_(std::move(path)), lines_(SplitLines(fs_.ReadWholeFile(path_).value_or(""))) {}

std::optional<std::string> ProfileFile::Read(std::string_view section, std::string_view key) const {
  const std::size_t header = FindSection(section);
  if (header == kNone) return std::nullopt;
  const std::size_t line = FindKey(header, key);
  if (line == kNone) return std::nullopt;
  const std::string_view text = lines_[line];
  // FindKey only returns lines that hold "=", so find never gives npos here. The value is trimmed,
  // then unquoted: "Pack = \"75%\" " reads as 75%.
  return std::string(Unquote(Trim(text.substr(text.find('=') + 1))));
}

bool ProfileFile::Write(std::string_view section, std::string_view key, std::string_view value) {
  // A snapshot, so that a failed write leaves lines_ as it was and the memory still matches the
  // disk.
  std::vector<std::string> before = lines_;
  std::string line = std::string(key) + "=" + OneLine(value);
  const std::size_t header = FindSection(section);
  if (header == kNone) {
    // A new section follows one blank line, unless the file is empty or already ends in a blank
    // line.
    if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(std::move(line));
  } else if (const std::size_t at = FindKey(header, key); at != kNone) {
    // The whole line is replaced, so the key takes the spelling given here, even where the file
    // spelled it in other case.
    lines_[at] = std::move(line);
  } else {
    // The new line goes after the section's last non-blank line, so blank lines before the next
    // header stay in place.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(EndOfSection(header)),
                  std::move(line));
  }
  // Every write rewrites the whole file.
  if (fs_.WriteFileAtomically(path_, JoinLines(lines_))) return true;
  lines_ = std::move(before);
  return false;
}

// Only the first header that matches without regard to case counts, so a later section with the
// same name is never read or written.
std::size_t ProfileFile::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto name = SectionName(lines_[i]);
    if (name && SameTextCaseless(*name, Trim(section))) return i;
  }
  return kNone;
}

std::size_t ProfileFile::FindKey(std::size_t header, std::string_view key) const {
  // The search stops at the next header, so a key of the same name in a later section is not
  // found.
  for (std::size_t i = header + 1; i < lines_.size() && !SectionName(lines_[i]); ++i) {
    const auto name = KeyName(lines_[i]);
    if (name && SameTextCaseless(*name, Trim(key))) return i;
  }
  return kNone;
}

// With the header at 3, "a=1" at 4, a blank line at 5 and "[X]" at 6, this returns 5. An empty
// section gives header + 1.
std::size_t ProfileFile::EndOfSection(std::size_t header) const {
  std::size_t end = header + 1;
  for (std::size_t i = header + 1; i < lines_.size() && !SectionName(lines_[i]); ++i) {
    if (!Trim(lines_[i]).empty()) end = i + 1;
  }
  return end;
}

}  // namespace shifrodel
