// Feeds arbitrary bytes to the TIFF repack's rewriter: its layout reader,
// the page plan, the LZW rewrite and the verification. Whatever the bytes,
// the rewriter refuses them or rewrites them into a file that verifies;
// a rewrite that does not verify stops the fuzzer, as any crash does.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/file_system.h"
#include "repack/tiff/tiff_reencoder.h"

namespace {

// A private folder for the input and its rewrite, made once per process
// and removed, with the input, when the process ends.
char g_folder[] = "/tmp/shifrodel-rewrite-fuzz-XXXXXX";

void RemoveWorkFolder() {
  std::remove((std::string(g_folder) + "/source.tif").c_str());
  ::rmdir(g_folder);
}

const std::string& WorkFolder() {
  static const std::string folder = [] {
    if (::mkdtemp(g_folder) == nullptr) __builtin_trap();
    std::atexit(RemoveWorkFolder);
    return std::string(g_folder);
  }();
  return folder;
}

void Rewrite(const std::string& source, const std::string& target) {
  shifrodel::TiffReencoder reencoder(shifrodel::NativeFileSystem());
  if (!reencoder.Open(source)) return;
  if (!reencoder.Write(target)) return;
  if (!reencoder.Verify(target)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string source = WorkFolder() + "/source.tif";
  const std::string target = WorkFolder() + "/target.tif";
  std::FILE* file = std::fopen(source.c_str(), "wb");
  if (file == nullptr) __builtin_trap();
  const bool written = std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !written) __builtin_trap();
  try {
    Rewrite(source, target);
  } catch (const std::bad_alloc&) {
    // A page too large for memory is refused as the repack refuses it.
  }
  std::remove(target.c_str());
  return 0;
}
