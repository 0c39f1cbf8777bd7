#include "game/rom_export.h"

#include <filesystem>

#include "vyr/io/volume.h"

using vyr::io::Volume;

bool ExportRom(const std::string& folder) {
  const std::string destination = folder + "/" + kRomFileName;
  std::error_code error;
  if (Volume::FileExists(destination) || std::filesystem::is_symlink(std::filesystem::symlink_status(destination, error))) {
    Volume::FileDelete(destination);
  }
  return Volume::FileCopy(kRomSource, destination);
}
