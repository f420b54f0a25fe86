// The walk over a source tree, shared by the copy run and the TIFF repack:
// depth first, in the order the file system lists each folder. It is a
// cursor: the job takes one entry at a time (testing its stop flag before
// each), and the copy run may look further ahead to convert coming files
// early.
//
// Nothing it meets is lost from view: every file comes out, as one to work
// on or as one the job cannot take, and every folder it cannot walk comes
// out as passed over. Links to folders are followed. A link back into a
// folder that holds it (a loop) is passed over; a folder met again through
// another link is not walked twice, since its files would go to the same
// destinations again. The output trees that the job writes into are left
// out, so a run always ends and never converts its own output.
#ifndef SHIFRODEL_JOB_SOURCE_WALK_H_
#define SHIFRODEL_JOB_SOURCE_WALK_H_

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "job/job_context.h"
#include "job/run_options.h"

namespace shifrodel {

struct WalkEntry {
  enum Kind {
    kFile,
    // A file the job cannot take: its name has characters that Windows-1251
    // cannot represent, or control characters (the path has "?" in their
    // places); it is no regular file (a pipe, a device, a socket); it is a
    // link that leads nowhere, or a link to a file where links are not taken.
    kUnusableFile,
    // A folder the walk passes over: its name as above, it exists but cannot
    // be listed (no permission, a failing medium, a path longer than the
    // system takes), or it is a link back into a folder that holds it.
    kPassedOverFolder,
  };
  Kind kind = kFile;
  std::string path;  // the folder's path, a separator, the name
  // Why the file cannot be taken or the folder was passed over, in plain
  // English; empty for kFile.
  std::string why;
};

// Where the walks of the two jobs differ.
struct WalkRules {
  // True: an entry's path is its folder's path, one separator and its name,
  // whatever the folder's text ends with. False: the starting folder ends in
  // a separator or is empty, and names follow it directly.
  bool separator_always = true;
  // True: a link to a file is walked as that file. False: it is an unusable
  // file, for a job that replaces files (which would turn a link into a file).
  bool through_file_links = true;
  // The output trees left out, by the roots in the run state: the archive
  // tree, and the miscellaneous tree whenever this says so at the moment the
  // walk reaches it.
  bool leave_out_archive_tree = false;
  LiveField<bool> leave_out_other_tree = FixedField(false);
};

// The copy run's walk: it writes into the archive tree always and into the
// miscellaneous tree while files without a cipher are copied.
WalkRules CopyRunWalkRules(const TRunOptions& options);
// The repack's walk: it replaces files where they lie and writes nowhere else.
WalkRules RepackWalkRules();

class SourceWalk {
 public:
  SourceWalk(JobContext& job, const std::string& folder, WalkRules rules);

  // The next entry, or nullopt after the last.
  std::optional<WalkEntry> Next();
  // The entry `ahead` places after the next one (0: the next one) without
  // taking it, or null when the walk ends before it.
  const WalkEntry* Peek(std::size_t ahead);

 private:
  // A folder as the file system knows it, whatever path leads to it.
  using FolderId = std::pair<std::uint64_t, std::uint64_t>;

  struct Level {
    std::string prefix;  // an entry's path is prefix + name
    std::vector<DirEntry> entries;
    std::size_t next = 0;
    std::optional<FolderId> id;
  };

  // Finds one more entry for `ahead_`; false at the end of the walk.
  bool Advance();
  // Walks a folder met inside the tree from now on, unless it is left out;
  // true when it is passed over instead, which puts an entry into `ahead_`.
  bool Enter(const std::string& path);
  bool IsOutputTree(const FolderId& id);
  std::optional<FolderId> IdOf(const std::string& path);
  void PassOver(WalkEntry::Kind kind, std::string path, std::string why);

  JobContext& job_;
  WalkRules rules_;
  std::vector<Level> levels_;
  std::set<FolderId> walked_;
  std::deque<WalkEntry> ahead_;
};

}  // namespace shifrodel

#endif  // SHIFRODEL_JOB_SOURCE_WALK_H_
