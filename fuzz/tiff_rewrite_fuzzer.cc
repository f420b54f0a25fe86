// Feeds arbitrary bytes to the TIFF repack's rewriter: its layout reader,
// the page plan, the LZW rewrite and the verification. Whatever the bytes,
// the rewriter refuses them or rewrites them into a file that verifies;
// a rewrite that does not verify stops the fuzzer, as any crash does, and
// says why.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/file_system.h"
#include "repack/tiff/tiff_reencoder.h"
#include "text/result.h"

namespace {

// A private folder for the input and its rewrite, made once per process
// and removed, with the input, when the process ends. It is in memory where
// the system offers a memory file system, so that the disk's state never
// decides a run.
std::string g_folder;

// Stops the fuzzer over a fault of the machine, not of the rewriter.
[[noreturn]] void MachineFails(const char* what, const std::string& path) {
  std::fprintf(stderr, "tiff_rewrite_fuzzer: %s %s: %s\n", what, path.c_str(),
               std::strerror(errno));
  std::abort();
}

void RemoveWorkFolder() {
  std::remove((g_folder + "/source.tif").c_str());
  ::rmdir(g_folder.c_str());
}

const std::string& WorkFolder() {
  if (g_folder.empty()) {
    const char* parent = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string name = std::string(parent) + "/shifrodel-rewrite-fuzz-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) MachineFails("cannot make", name);
    g_folder = std::move(name);
    std::atexit(RemoveWorkFolder);
  }
  return g_folder;
}

void Rewrite(const std::string& source, const std::string& target) {
  shifrodel::TiffReencoder reencoder(shifrodel::NativeFileSystem());
  if (!reencoder.Open(source)) return;
  if (!reencoder.Write(target)) return;
  if (const shifrodel::Result<void> verified = reencoder.Verify(target); !verified) {
    std::fprintf(stderr, "tiff_rewrite_fuzzer: the rewrite does not verify: %s\n",
                 verified.why().c_str());
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string source = WorkFolder() + "/source.tif";
  const std::string target = WorkFolder() + "/target.tif";
  std::FILE* file = std::fopen(source.c_str(), "wb");
  if (file == nullptr) MachineFails("cannot create", source);
  const bool written = std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !written) MachineFails("cannot write", source);
  try {
    Rewrite(source, target);
  } catch (const std::bad_alloc&) {
    // A page too large for memory is refused as the repack refuses it.
  }
  std::remove(target.c_str());
  return 0;
}
