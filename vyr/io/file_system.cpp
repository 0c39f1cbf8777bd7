#include "vyr/io/file_system.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vyr::io {

namespace {

struct MountEntry {
  std::string source;
  std::string mountPath;
  std::string type;
  bool readOnly = false;
};

// The mount table writes space, tab, newline and backslash in paths as octal escapes.
std::string Unescape(std::string_view field) {
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() &&
        std::all_of(field.begin() + i + 1, field.begin() + i + 4, [](char c) { return c >= '0' && c <= '7'; })) {
      text.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
      i += 3;
    } else {
      text.push_back(field[i]);
    }
  }
  return text;
}

std::vector<MountEntry> ParseMountTable(std::string_view table) {
  std::vector<MountEntry> entries;
  std::istringstream lines{std::string(table)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string source, mountPath, type, options;
    if (!(fields >> source >> mountPath >> type >> options)) continue;
    const std::string firstOption = options.substr(0, options.find(','));
    entries.push_back({Unescape(source), Unescape(mountPath), type, firstOption == "ro"});
  }
  return entries;
}

bool IsNetworkType(std::string_view type) {
  static constexpr std::array<std::string_view, 10> kTypes = {
      "nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "ceph", "glusterfs", "afs", "fuse.sshfs"};
  return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

bool IsOpticalType(std::string_view type) { return type == "iso9660" || type == "udf"; }

// Disk-backed file systems that are not mounted from a device node of their own.
bool IsDiskWithoutDevice(std::string_view type) { return type == "overlay" || type == "zfs"; }

// The kernel marks removable media on the disk; a partition's disk is its parent in sysfs.
bool IsRemovableDevice(const std::string& source) {
  const std::string name = std::filesystem::path(source).filename().string();
  for (const char* flag : {"/removable", "/../removable"}) {
    std::ifstream file("/sys/class/block/" + name + flag);
    int removable = 0;
    if (file >> removable) return removable == 1;
  }
  return false;
}

// Whether path lies inside the mount path, comparing whole path components.
bool Contains(std::string_view mountPath, std::string_view path) {
  if (mountPath == "/") return !path.empty() && path.front() == '/';
  return path.substr(0, mountPath.size()) == mountPath &&
         (path.size() == mountPath.size() || path[mountPath.size()] == '/');
}

std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

FileSystem::FileSystem() {
  std::ifstream file("/proc/self/mounts");
  std::stringstream table;
  table << file.rdbuf();
  std::error_code error;
  FindVolumes(table.str(), std::filesystem::current_path(error).string());
}

FileSystem::FileSystem(std::string_view mountTable, std::string_view currentDirectory) {
  FindVolumes(mountTable, currentDirectory);
}

void FileSystem::FindVolumes(std::string_view mountTable, std::string_view currentDirectory) {
  for (const MountEntry& entry : ParseMountTable(mountTable)) {
    VolumeType type = VolumeFixed;
    if (IsNetworkType(entry.type)) {
      type = VolumeNetwork;
    } else if (IsOpticalType(entry.type)) {
      type = VolumeOptical;
    } else if (entry.source.starts_with("/dev/")) {
      type = IsRemovableDevice(entry.source) ? VolumeRemovable : VolumeFixed;
    } else if (!IsDiskWithoutDevice(entry.type)) {
      continue;  // proc, sysfs, tmpfs and the other file systems without a disk
    }
    // A later mount on the same path hides the earlier one.
    auto same = std::find_if(volumes_.begin(), volumes_.end(),
                             [&](const auto& volume) { return volume->GetRoot() == entry.mountPath; });
    if (same != volumes_.end()) volumes_.erase(same);
    volumes_.push_back(std::make_unique<Volume>(entry.mountPath, type, !entry.readOnly));
  }
  // The default volume is the innermost mount holding the current directory.
  defaultVolume_ = nullptr;
  for (const auto& volume : volumes_) {
    if (Contains(volume->GetRoot(), currentDirectory) &&
        (defaultVolume_ == nullptr || volume->GetRoot().size() > defaultVolume_->GetRoot().size())) {
      defaultVolume_ = volume.get();
    }
  }
}

std::string FileSystem::GetUserDataDirectory() const {
  // The data-home convention ignores a relative path.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') return WithoutTrailingSeparators(dataHome);
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : "";
  }
  std::string directory = home;
  while (!directory.empty() && directory.back() == '/') directory.pop_back();
  return directory + "/.local/share";
}

}  // namespace vyr::io
