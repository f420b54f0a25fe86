// SameFile in terms of the FileSystem interface: equal canonical paths, or
// equal volume and file index, so it works alike on every system.
#include "platform/same_file.h"

#include <optional>

#include "text/case_tables.h"

namespace shifrodel {

bool SameFile(FileSystem& fs, const std::string& a, const std::string& b) {
  const std::optional<std::string> canonical_a = fs.CanonicalPath(a);
  const std::optional<std::string> canonical_b = fs.CanonicalPath(b);
  if (canonical_a && canonical_b &&
      (kCaselessNames ? SameTextCaseless(*canonical_a, *canonical_b)
                      : *canonical_a == *canonical_b)) {
    return true;
  }
  const std::optional<FileStamp> stamp_a = fs.GetFileStamp(a);
  const std::optional<FileStamp> stamp_b = fs.GetFileStamp(b);
  return stamp_a && stamp_b && stamp_a->volume == stamp_b->volume &&
         stamp_a->index == stamp_b->index;
}

}  // namespace shifrodel
