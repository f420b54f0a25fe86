/*
 * Finds the test-image corpus under the SHIFRODEL_CORPUS environment variable, lists a folder's
 * regular files, and decodes or converts one file by its path. Each step answers nullopt rather
 * than failing the test when the corpus or a file is missing.
 */
#include "imaging/corpus_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "imaging/image_fixtures.h"
#include "imaging/convert/convert.h"
#include "platform/file_system.h"

namespace shifrodel::testing {

std::optional<std::string> CorpusFolder(const std::string& relative) {
  const char* root = std::getenv("SHIFRODEL_CORPUS");
  // An unset or empty variable means there is no corpus, so callers can skip instead of fail.
  if (root == nullptr || *root == '\0') return std::nullopt;
  const std::filesystem::path folder = std::filesystem::path(root) / relative;
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
  return folder.string();
}

std::vector<std::string> FileNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  // Sorting gives a fixed order, which directory iteration does not guarantee.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<DecoderOutput> DecodeFile(OpenDecoderFn open, const std::string& path) {
  std::unique_ptr<File> file = NativeFileSystem().OpenRead(path);
  if (!file) return std::nullopt;
  return DecodeAll(open, *file);
}

std::optional<std::string> ConvertFile(const std::string& path, SourceFormat format) {
  std::unique_ptr<File> file = NativeFileSystem().OpenRead(path);
  if (!file) return std::nullopt;
  return ConvertedBytes(*file, format, 80);
}

}  // namespace shifrodel::testing
