#include <unistd.h>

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

int main() {
  vyr::debug::InstallCrashHandler();
  EnterInstallFolder();
  Farrowdell application;
  vyr::framework::RunApplication(application);
  return 0;
}
