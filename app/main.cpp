#include <filesystem>

#include "app/farrowdell.h"
#include "vyr/debug/crash_handler.h"
#include "vyr/framework/application.h"

namespace {

// Data files are opened relative to the install folder, the executable's own folder, however
// the program was started.
void EnterInstallFolder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) std::filesystem::current_path(executable.parent_path(), error);
}

}  // namespace

// Status 0 once the main loop has run and ended; 1 when start-up failed (for example with no
// desktop session to show the window in). The arguments only ever start the crash helper.
int main(int argc, char** argv) {
  vyr::debug::InstallCrashHandler(argc, argv);
  EnterInstallFolder();
  Farrowdell application;
  return vyr::framework::RunApplication(application) ? 0 : 1;
}
