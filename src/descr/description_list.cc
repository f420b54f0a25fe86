// The update of one line of a descript.ion: the list is read whole, the
// file's line replaced or added with every other byte kept, and the new list
// written beside the old one and moved over it.
#include "descr/description_list.h"

#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "text/case_tables.h"
#include "text/caseless_search.h"
#include "text/path_rules.h"

namespace shifrodel {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kListName = "descript.ion";

// What the names of the remembered lists may take of memory, counted as their
// bytes and a share for the set that holds them; past it the lists of the
// other folders are forgotten (and read again when met again).
constexpr std::size_t kMaxKnownBytes = std::size_t{64} << 20;
constexpr std::size_t kBytesPerKnownName = 64;

// Where the described file's name begins: after the last delimiter of the
// platform, or a "/" (which Windows accepts as well).
std::size_t NameStart(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsPathDelimiter(path[i]) || path[i] == '/') start = i + 1;
  }
  return start;
}

// The list's new content: the old one with the name's line replaced (and
// its identical repeats), or with the line added at the end.
std::string UpdatedList(std::string_view list, std::string_view quoted_name,
                        std::string_view new_line) {
  std::string work;
  work.reserve(list.size() + new_line.size() + 4);
  work += kCrLf;
  work += list;
  if (work.back() != '\n') work += kCrLf;

  std::string key(kCrLf);
  key += quoted_name;
  key += ' ';
  const std::size_t found = FindCaseless(work, key);
  if (found == std::string::npos) {
    work += new_line;
    work += kCrLf;
    return work.substr(kCrLf.size());
  }

  const std::size_t old_start = found + kCrLf.size();
  const std::size_t old_end = work.find(kCrLf, old_start);
  // With no CR LF after the name (a list of lone LFs) the old line is empty
  // and nothing is replaced.
  if (old_end == std::string::npos) return std::string(list);
  const std::string_view old_line = std::string_view(work).substr(old_start, old_end - old_start);

  std::string out;
  out.reserve(work.size() + new_line.size());
  std::size_t line_start = kCrLf.size();
  for (;;) {
    const std::size_t line_end = work.find(kCrLf, line_start);
    if (line_end == std::string::npos) {
      out += std::string_view(work).substr(line_start);
      break;
    }
    const std::string_view line = std::string_view(work).substr(line_start, line_end - line_start);
    out += SameTextCaseless(line, old_line) ? new_line : line;
    out += kCrLf;
    line_start = line_end + kCrLf.size();
  }
  return out;
}

// Whether a search for a name can be answered from the names of a list
// remembered line by line: a name with a line break would span lines, and
// one with a double quote could be taken for the quoted form of another.
bool Indexable(std::string_view name) {
  return !name.empty() && name.find_first_of("\r\n\"") == std::string_view::npos;
}

// Calls `add` with what a search for CR LF + name + " " can find as the name
// at the line that begins at `start` of `text`: the text up to the first
// space, or, for a line that begins with a double quote, the text up to and
// with the next double quote when a space follows it.
template <typename Add>
void NamesAt(std::string_view text, std::size_t start, Add add) {
  if (start >= text.size()) return;
  if (text[start] != '"') {
    const std::size_t end = text.find_first_of(" \r\n\"", start);
    if (end != std::string_view::npos && end > start && text[end] == ' ') {
      add(text.substr(start, end - start));
    }
    return;
  }
  const std::size_t close = text.find_first_of("\"\r\n", start + 1);
  if (close != std::string_view::npos && text[close] == '"' && close + 1 < text.size() &&
      text[close + 1] == ' ') {
    add(text.substr(start, close + 1 - start));
  }
}

// A described file's line and the list it goes to.
struct NewLine {
  std::string list_path;
  std::string_view name;    // the file's name, a part of the path given
  std::string quoted_name;  // in double quotes when it holds a space
  std::string text;         // the quoted name, a space, the description
};

NewLine NewLineFor(const std::string& path, const std::string& description) {
  const std::size_t name_start = NameStart(path);
  NewLine line;
  line.list_path = path.substr(0, name_start) + std::string(kListName);
  line.name = std::string_view(path).substr(name_start);
  line.quoted_name = line.name;
  if (line.quoted_name.find(' ') != std::string::npos) {
    line.quoted_name = '"' + line.quoted_name + '"';
  }
  line.text = line.quoted_name + ' ' + description;
  return line;
}

// Reads the list whole, puts the line in, and replaces the list in one
// atomic step; `*content` receives what was written. Called under the
// list's update lock.
bool RewriteList(FileSystem& fs, const NewLine& line, std::string* content) {
  const bool existed = fs.FileExists(line.list_path);
  if (existed) {
    // A list that cannot be read in full keeps every line it has.
    const std::optional<std::int64_t> size = fs.FileSize(line.list_path);
    if (!size || *size > kMaxDescriptionList) return false;
    const std::optional<std::string> old_list = fs.ReadWholeFile(line.list_path);
    if (!old_list) return false;
    *content = UpdatedList(*old_list, line.quoted_name, line.text);
  } else {
    *content = line.text;
  }

  if (kDosFileAttributes && existed) fs.SetAttributes(line.list_path, kAttrNormal);
  const bool written = fs.WriteFileAtomically(line.list_path, *content);
  if (kDosFileAttributes) fs.SetAttributes(line.list_path, kAttrHidden);
  return written;
}

}  // namespace

bool DescriptionLists::Describe(const std::string& path, const std::string& description) {
  try {
    const NewLine line = NewLineFor(path, description);
    // Held from the read to the replacement, so that no other process's
    // line is lost between the two.
    const std::unique_ptr<UpdateLock> lock =
        fs_.LockForUpdate(line.list_path, kDescriptionLockWaitMs);
    if (!lock) return false;

    const auto known = lists_.find(line.list_path);
    if (known != lists_.end() && Indexable(line.name)) {
      std::string name_key = UpperCase(line.quoted_name);
      if (!known->second.names.contains(name_key)) {
        switch (Append(line.list_path, known->second, std::move(name_key), line.text)) {
          case AppendResult::kAppended:
            return true;
          case AppendResult::kFailed:
            return false;
          case AppendResult::kRewrite:
            break;
        }
      }
    }
    std::string content;
    if (!RewriteList(fs_, line, &content)) {
      Forget(line.list_path);
      return false;
    }
    Remember(line.list_path, content);
    return true;
  } catch (const std::bad_alloc&) {
    // A list that grew past the limit after it was measured. What is
    // remembered may be half updated: every list is read again.
    lists_.clear();
    known_bytes_ = 0;
    return false;
  }
}

DescriptionLists::AppendResult DescriptionLists::Append(const std::string& list_path,
                                                        KnownList& known, std::string name_key,
                                                        const std::string& new_line) {
  // The same bytes as the whole list rewritten with the line added at the
  // end: a CR LF after an unfinished last line, then the line and a CR LF.
  const bool had_line_break = known.tail[1] == '\n';
  std::string added;
  added.reserve(new_line.size() + 2 * kCrLf.size());
  if (!had_line_break) added += kCrLf;
  added += new_line;
  added += kCrLf;
  // A line after a lone LF is one that a later search does not find.
  const bool starts_line = !had_line_break || known.tail[0] == '\r';

  const std::int64_t old_size = known.stamp.size;
  bool stale = true;
  bool appended = false;
  // A hidden list opens for writing as it is; a read-only one does not, and
  // is left to the whole rewrite.
  if (const std::unique_ptr<File> file = fs_.OpenWrite(list_path)) {
    stale = file->Stamp() != known.stamp;
    // A list past the limit is refused, as by the whole rewrite.
    if (!stale && old_size <= kMaxDescriptionList) {
      // The old bytes are never touched, so that no kill or failure costs
      // a line the list had; the new line goes out in one write call.
      appended =
          file->Seek(old_size, SEEK_SET) == old_size && file->Write(added.data(), added.size());
      if (!appended) file->Truncate(old_size);
    }
    if (!file->Close() && appended) {
      // A write that failed only when the file was closed: the bytes that
      // reached the file are cut off again.
      appended = false;
      if (const std::unique_ptr<File> again = fs_.OpenWrite(list_path)) {
        again->Truncate(old_size);
        again->Close();
      }
    }
  }
  // Hidden alone, as the whole rewrite leaves it (a write sets the archive
  // attribute).
  if (kDosFileAttributes) fs_.SetAttributes(list_path, kAttrHidden);
  if (!appended) {
    if (stale) return AppendResult::kRewrite;
    Forget(list_path);
    return AppendResult::kFailed;
  }

  const std::optional<FileStamp> stamp = fs_.GetFileStamp(list_path);
  if (!stamp) {
    Forget(list_path);
    return AppendResult::kAppended;
  }
  if (starts_line) {
    known_bytes_ += name_key.size() + kBytesPerKnownName;
    known.name_bytes += name_key.size() + kBytesPerKnownName;
    known.names.insert(std::move(name_key));
  }
  // The new version last, once its names are all there.
  known.stamp = *stamp;
  known.tail[0] = '\r';
  known.tail[1] = '\n';
  return AppendResult::kAppended;
}

void DescriptionLists::Remember(const std::string& list_path, const std::string& content) {
  Forget(list_path);
  const std::optional<FileStamp> stamp = fs_.GetFileStamp(list_path);
  if (!stamp) return;
  KnownList known;
  known.stamp = *stamp;
  // The two bytes before the end of CR LF + the list.
  if (content.size() >= 2) {
    known.tail[0] = content[content.size() - 2];
    known.tail[1] = content.back();
  } else if (content.size() == 1) {
    known.tail[0] = '\n';
    known.tail[1] = content.back();
  }
  // A line begins at the list's start and after every CR LF.
  const auto add = [&known](std::string_view found) {
    known.name_bytes += found.size() + kBytesPerKnownName;
    known.names.insert(UpperCase(found));
  };
  NamesAt(content, 0, add);
  for (std::size_t at = content.find(kCrLf); at != std::string::npos;
       at = content.find(kCrLf, at + kCrLf.size())) {
    NamesAt(content, at + kCrLf.size(), add);
  }
  if (known.name_bytes > kMaxKnownBytes) return;
  if (known_bytes_ + known.name_bytes > kMaxKnownBytes) {
    lists_.clear();
    known_bytes_ = 0;
  }
  known_bytes_ += known.name_bytes;
  lists_.emplace(list_path, std::move(known));
}

void DescriptionLists::Forget(const std::string& list_path) {
  const auto known = lists_.find(list_path);
  if (known == lists_.end()) return;
  known_bytes_ -= known->second.name_bytes;
  lists_.erase(known);
}

bool SetFileDescription(FileSystem& fs, const std::string& path, const std::string& description) {
  try {
    const NewLine line = NewLineFor(path, description);
    const std::unique_ptr<UpdateLock> lock =
        fs.LockForUpdate(line.list_path, kDescriptionLockWaitMs);
    if (!lock) return false;
    std::string content;
    return RewriteList(fs, line, &content);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace shifrodel
