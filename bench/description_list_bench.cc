// The cost of one SetFileDescription against the size of the list: a list of
// N lines (1, 1,000 and 10,000) in a temporary folder has one line replaced
// and, separately, one line added per iteration. The list is read, changed
// and written back whole, so the cost grows linearly with its size; the
// complexity fit at the end of each group says so (or shows otherwise).
// Then a run's lists (DescriptionLists) fill one folder with 1,000, 4,000
// and 16,000 new names: the time per file should not grow with the folder.
// bench/descr-scale.sh measures the same through a whole copy run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "descr/description_list.h"
#include "platform/file_system.h"
#include "text/cp1251_codec.h"
#include "text/path_rules.h"

namespace {

using shifrodel::JoinPath;
using shifrodel::NativeFileSystem;

struct ListFolder {
  explicit ListFolder(int lines) {
    path =
        std::filesystem::temp_directory_path() / ("shifrodel-bench-descr-" + std::to_string(lines));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    shifrodel::Utf8ToCp1251(path.string(), &folder);
    for (int i = 0; i < lines; ++i) {
      list += "scan" + std::to_string(i) + ".jpg \"G:\\Photo\\F.   12\\scan" + std::to_string(i) +
              ".jpg\" DVD#001\\C:\\Scans\\f 12 op 1 d 45 l " + std::to_string(i) + ".tif\r\n";
    }
    Reset();
  }
  ~ListFolder() { std::filesystem::remove_all(path); }
  void Reset() const {
    NativeFileSystem().WriteFileAtomically(JoinPath(folder, "descript.ion"), list);
  }

  std::filesystem::path path;
  std::string folder;
  std::string list;
};

// Replaces the line of a name in the middle of the list: the list keeps its size.
void BM_ReplaceLine(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  ListFolder folder(lines);
  const std::string file = JoinPath(folder.folder, "scan" + std::to_string(lines / 2) + ".jpg");
  int n = 0;
  for (auto _ : state) {
    shifrodel::SetFileDescription(NativeFileSystem(), file, "new text " + std::to_string(++n));
  }
  state.SetComplexityN(lines);
}

// Adds the line of a new name at the end; the list is put back between runs.
void BM_AddLine(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  ListFolder folder(lines);
  const std::string file = JoinPath(folder.folder, "new.jpg");
  for (auto _ : state) {
    shifrodel::SetFileDescription(NativeFileSystem(), file, "from somewhere");
    state.PauseTiming();
    folder.Reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(lines);
}

// A run that describes `files` new names in one folder, from no list on.
void BM_RunFillsAFolder(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  ListFolder folder(0);
  const std::string list = JoinPath(folder.folder, "descript.ion");
  for (auto _ : state) {
    state.PauseTiming();
    NativeFileSystem().DeleteFile(list);
    state.ResumeTiming();
    shifrodel::DescriptionLists lists(NativeFileSystem());
    for (int i = 0; i < files; ++i) {
      const std::string name = "scan" + std::to_string(i) + ".jpg";
      lists.Describe(JoinPath(folder.folder, name), "\"G:\\Photo\\" + name + "\" DVD#001");
    }
  }
  state.SetItemsProcessed(state.iterations() * files);
}

BENCHMARK(BM_ReplaceLine)->Arg(1)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(BM_AddLine)->Arg(1)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(BM_RunFillsAFolder)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
