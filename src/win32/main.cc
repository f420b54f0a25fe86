// shifrodel.exe: the program's entry on Windows. Creates the window (which
// loads its settings from the INI file beside the program), runs the message
// loop, and destroys the window when the loop ends (which saves them).
#include <objbase.h>
#include <windows.h>

#include "imaging/convert/file_jpeg_converter.h"
#include "platform/clock.h"
#include "platform/executable_path.h"
#include "platform/file_system.h"
#include "run/default_workers.h"
#include "settings/main_settings.h"
#include "win32/main_window.h"

namespace shifrodel {
namespace {

// The shell's folder browser wants a single-threaded apartment.
class ComApartment {
 public:
  ComApartment() : ok_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (ok_) ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool ok_;
};

int Main() {
  ComApartment apartment;
  const std::string executable = ExecutablePath().value_or("shifrodel.exe");
  FileJpegConverter converter(NativeFileSystem());
  TfmMain window(
      {NativeFileSystem(), SystemClock(), converter, SettingsPath(executable), DefaultWorkers()});
  if (!window.valid()) return 1;
  return window.Run();
}

}  // namespace
}  // namespace shifrodel

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return shifrodel::Main(); }
