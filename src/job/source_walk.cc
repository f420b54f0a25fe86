// The source walk as a cursor: a stack of folder listings, entries found
// ahead kept for Peek, the output trees and folders met twice left out, and
// every file or folder it cannot take reported rather than skipped.
#include "job/source_walk.h"

#include "text/control_chars.h"
#include "text/path_rules.h"

namespace shifrodel {
namespace {

constexpr char kCannotBeListed[] = "the folder cannot be listed";

}  // namespace

WalkRules CopyRunWalkRules(const TRunOptions& options) {
  return {.separator_always = true,
          .through_file_links = true,
          .leave_out_archive_tree = true,
          .leave_out_other_tree = options.CopyOther};
}

WalkRules RepackWalkRules() {
  return {.separator_always = false,
          .through_file_links = false,
          .leave_out_archive_tree = false,
          .leave_out_other_tree = FixedField(false)};
}

SourceWalk::SourceWalk(JobContext& job, const std::string& folder, WalkRules rules)
    : job_(job), rules_(std::move(rules)) {
  std::optional<std::vector<DirEntry>> entries = job_.fs.ListFolder(folder);
  if (!entries) {
    // A starting folder that is not there (mistyped, removed) has nothing
    // to pass over.
    if (job_.fs.FolderExists(folder)) {
      PassOver(WalkEntry::kPassedOverFolder, folder, kCannotBeListed);
    }
    return;
  }
  // The starting folder is walked whatever it is, an output tree included.
  const std::optional<FolderId> id = IdOf(folder.empty() ? std::string(".") : folder);
  if (id) walked_.insert(*id);
  levels_.push_back(
      {rules_.separator_always ? folder + PathDelim() : folder, std::move(*entries), 0, id});
}

std::optional<SourceWalk::FolderId> SourceWalk::IdOf(const std::string& path) {
  const std::optional<FileStamp> stamp = job_.fs.GetFileStamp(path);
  if (!stamp) return std::nullopt;
  return FolderId{stamp->volume, stamp->index};
}

bool SourceWalk::IsOutputTree(const FolderId& id) {
  const auto is_root = [&](const std::string& root) { return IdOf(root) == id; };
  return (rules_.leave_out_archive_tree && is_root(job_.state.TargetRoot)) ||
         (rules_.leave_out_other_tree() && is_root(job_.state.OtherRoot));
}

void SourceWalk::PassOver(WalkEntry::Kind kind, std::string path, std::string why) {
  ahead_.push_back({kind, std::move(path), std::move(why)});
}

bool SourceWalk::Enter(const std::string& path) {
  // Folders are told apart by what they are, not by the path that leads to
  // them; a folder that cannot even be identified cannot be listed either.
  const std::optional<FolderId> id = IdOf(path);
  if (!id) {
    PassOver(WalkEntry::kPassedOverFolder, path, kCannotBeListed);
    return true;
  }
  if (IsOutputTree(*id)) return false;
  for (const Level& level : levels_) {
    if (level.id == id) {
      PassOver(WalkEntry::kPassedOverFolder, path, "it leads back into a folder that holds it");
      return true;
    }
  }
  if (!walked_.insert(*id).second) return false;  // its files have had their turn
  std::optional<std::vector<DirEntry>> entries = job_.fs.ListFolder(path);
  if (!entries) {
    PassOver(WalkEntry::kPassedOverFolder, path, kCannotBeListed);
    return true;
  }
  levels_.push_back({path + PathDelim(), std::move(*entries), 0, id});
  return false;
}

bool SourceWalk::Advance() {
  while (!levels_.empty()) {
    Level& level = levels_.back();
    if (level.next == level.entries.size()) {
      levels_.pop_back();
      continue;
    }
    const DirEntry& entry = level.entries[level.next++];
    const bool is_folder = entry.kind == EntryKind::kFolder;
    if (!entry.name_ok || HasControlCharacters(entry.name)) {
      // Never converted under a mangled name, never written into a record
      // line that its characters would split.
      PassOver(is_folder ? WalkEntry::kPassedOverFolder : WalkEntry::kUnusableFile,
               level.prefix + MaskControlCharacters(entry.name),
               entry.name_ok ? "its name has control characters"
                             : "its name has characters outside Windows-1251");
      return true;
    }
    std::string path = level.prefix + entry.name;
    switch (entry.kind) {
      case EntryKind::kFolder:
        if (Enter(path)) return true;  // may invalidate `level` and `entry`
        continue;
      case EntryKind::kLink:
        if (job_.fs.FolderExists(path)) {
          if (Enter(path)) return true;
          continue;
        }
        if (!job_.fs.GetFileStamp(path)) {
          PassOver(WalkEntry::kUnusableFile, std::move(path), "it is a link that leads nowhere");
          return true;
        }
        if (!rules_.through_file_links) {
          PassOver(WalkEntry::kUnusableFile, std::move(path), "it is a link, not the file itself");
          return true;
        }
        break;
      case EntryKind::kFile:
        break;
      case EntryKind::kOther:  // reading a pipe or a device could hang the job
        PassOver(WalkEntry::kUnusableFile, std::move(path), "it is not a regular file");
        return true;
    }
    ahead_.push_back({WalkEntry::kFile, std::move(path), {}});
    return true;
  }
  return false;
}

std::optional<WalkEntry> SourceWalk::Next() {
  if (ahead_.empty() && !Advance()) return std::nullopt;
  WalkEntry entry = std::move(ahead_.front());
  ahead_.pop_front();
  return entry;
}

const WalkEntry* SourceWalk::Peek(std::size_t ahead) {
  while (ahead_.size() <= ahead) {
    if (!Advance()) return nullptr;
  }
  return &ahead_[ahead];
}

}  // namespace shifrodel
