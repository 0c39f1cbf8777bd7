#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vyr/io/volume.h"

namespace vyr::io {

// The machine's mounted file systems, found once at construction, and the user's data folder.
class FileSystem {
 public:
  // Reads the system's mount table.
  FileSystem();
  // Builds the volume list from mount-table text (the format of /proc/self/mounts) and the
  // directory whose volume becomes the default.
  FileSystem(std::string_view mountTable, std::string_view currentDirectory);
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;
  virtual ~FileSystem() = default;

  // Null when the current directory lies on none of the volumes.
  Volume* GetDefaultVolume() const { return defaultVolume_; }
  const std::vector<std::unique_ptr<Volume>>& GetVolumes() const { return volumes_; }

  // $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; no trailing separator.
  std::string GetUserDataDirectory() const;

 private:
  void FindVolumes(std::string_view mountTable, std::string_view currentDirectory);

  std::vector<std::unique_ptr<Volume>> volumes_;
  Volume* defaultVolume_ = nullptr;
};

}  // namespace vyr::io
