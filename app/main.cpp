#include <filesystem>

#include "app/farrowdell.h"
#include "vyr/debug/crash_handler.h"
#include "vyr/framework/application.h"

namespace {

// Data files are opened relative to the data folder, found from the executable's own folder
// however the program was started: an installed tree keeps it at FARROWDELL_DATA_FROM_PROGRAM
// from there (games/ to share/games/farrowdell/), the build tree beside the executable. The
// program only reads there; what it writes goes to the user's folders.
void EnterDataFolder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return;
  const std::filesystem::path installed = executable.parent_path() / FARROWDELL_DATA_FROM_PROGRAM;
  std::filesystem::current_path(std::filesystem::is_directory(installed, error) ? installed : executable.parent_path(),
                                error);
}

}  // namespace

// Status 0 once the main loop has run and ended; 1 when start-up failed (for example with no
// desktop session to show the window in). The arguments only ever start the crash helper.
int main(int argc, char** argv) {
  vyr::debug::InstallCrashHandler(argc, argv);
  EnterDataFolder();
  Farrowdell application;
  return vyr::framework::RunApplication(application) ? 0 : 1;
}
