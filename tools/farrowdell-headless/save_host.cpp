/*
 * Readies a save folder for a headless run, holds it, and builds the save interface on it, whose
 * watched locations the host then polls.
 */
#include "tools/farrowdell-headless/save_host.h"

#include <filesystem>
#include <system_error>

#include "tools/farrowdell-headless/quoted.h"

bool SaveHost::Start(const std::string& directory, Console& console, std::string& error) {
  std::error_code failure;
  std::filesystem::create_directories(directory, failure);
  // A path that already exists as something other than a folder is reported as not_a_directory.
  if (!failure && !std::filesystem::is_directory(directory, failure)) {
    failure = std::make_error_code(std::errc::not_a_directory);
  }
  if (failure) {
    error = "cannot use save folder " + Quoted(directory) + ": " + failure.message();
    return false;
  }
  store_.emplace(&fileSystem_, directory);
  // A run never plays on a folder another program holds: what it saved would be lost there.
  if (store_->TakeSaveFolder() == SettingsStore::FolderTaken::InUse) {
    error = "save folder " + Quoted(directory) + " is in use by another program";
    return false;
  }
  // console_ is set only once the folder is held; Poll uses it, so Poll needs a Start that
  // returned true.
  console_ = &console;
  saves_ = std::make_unique<SaveInterface>(*store_, console, frameLock_);
  saves_->AddWatches(watches_);
  return true;
}
