// shifrodel-batch describe FILE DESCRIPTION: sets FILE's line in the
// descript.ion of its folder, as the copy run does for every file it places.
// Exit status 0, 1 when the list could not be written.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "descr/description_list.h"

namespace shifrodel::cli {

int RunDescribe(const Arguments& args) {
  if (args.size() != 2 || args[1].empty() || args[1].find_first_of("\r\n") != std::string::npos) {
    std::fputs("usage: shifrodel-batch describe FILE DESCRIPTION (one line, not empty)\n", stderr);
    return kExitBadArguments;
  }
  if (!SetFileDescription(NativeFileSystem(), args[0], args[1])) {
    Print(stderr, "shifrodel-batch: cannot write the description of \"" + args[0] + "\"\n");
    return 1;
  }
  return 0;
}

}  // namespace shifrodel::cli
