// The per-folder description list "descript.ion": one line per described
// file, its name and a free text. SetFileDescription adds a file's line or
// replaces the one already there; every other byte of the list stays as it
// was. A replaced line, or a list met for the first time, has the list
// replaced in one atomic step, so a failed write never costs the other files
// their lines. DescriptionLists keeps the lists a run has written in memory,
// so that a new name's line is appended in place, at a cost that does not
// grow with the folder.
#ifndef SHIFRODEL_DESCR_DESCRIPTION_LIST_H_
#define SHIFRODEL_DESCR_DESCRIPTION_LIST_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/file_system.h"

namespace shifrodel {

// The longest list that is read: a larger one is no list of ours (it would
// not fit in memory beside its new version) and is left untouched.
inline constexpr std::int64_t kMaxDescriptionList = std::int64_t{64} << 20;

// How long an update waits for another process's update of the same list.
inline constexpr std::uint32_t kDescriptionLockWaitMs = 10'000;

// The description lists one run writes, remembered between its files: for
// each list the version last written and the names that have a line in it.
// The list on disk after every call is byte for byte what SetFileDescription
// gives. A list changed by someone else meanwhile is read again.
class DescriptionLists {
 public:
  explicit DescriptionLists(FileSystem& fs) : fs_(fs) {}

  // As SetFileDescription.
  bool Describe(const std::string& path, const std::string& description);

 private:
  // A list as this object last wrote it.
  struct KnownList {
    FileStamp stamp;
    // The list's last two bytes, after a CR LF put in front: whether it ends
    // with a line break, and whether a line added now starts a line that a
    // later search finds (one after a lone LF does not).
    char tail[2] = {'\r', '\n'};
    // The upper-case forms of the names a search finds, bare or quoted.
    std::unordered_set<std::string> names;
    std::size_t name_bytes = 0;
  };

  enum class AppendResult {
    kAppended,
    kRewrite,  // the list is not the version known, or cannot be opened for
               // writing: nothing was written, the whole rewrite decides
    kFailed,   // the write failed; the list is cut back to what it was
  };
  // Appends the name's new line to the known list.
  AppendResult Append(const std::string& list_path, KnownList& known, std::string name_key,
                      const std::string& new_line);
  // Remembers the list just written with `content`.
  void Remember(const std::string& list_path, const std::string& content);
  void Forget(const std::string& list_path);

  FileSystem& fs_;
  std::unordered_map<std::string, KnownList> lists_;  // by the list's path
  std::size_t known_bytes_ = 0;
};

// `path` is the described file's full path, `description` a non-empty text
// without CR or LF (both Windows-1251). Shows nothing; returns false when the
// line could not be written (the list cannot be read or written, is too
// large, or stays locked by another process), leaving the list as it was.
// Two processes that update one list take turns, so neither loses a line.
bool SetFileDescription(FileSystem& fs, const std::string& path, const std::string& description);

}  // namespace shifrodel

#endif  // SHIFRODEL_DESCR_DESCRIPTION_LIST_H_
