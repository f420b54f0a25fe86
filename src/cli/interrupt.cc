// The Ctrl-C handler of shifrodel-batch: it only sets a flag that the
// console's message pump reads, or ends the process on a second press.
#include "cli/interrupt.h"

#include <csignal>

namespace shifrodel::cli {
namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) {
  interrupted = 1;
  std::signal(SIGINT, SIG_DFL);
}

}  // namespace

void InstallInterruptHandler() { std::signal(SIGINT, OnInterrupt); }

bool InterruptRequested() { return interrupted != 0; }

}  // namespace shifrodel::cli
