#include "game/settings_store.h"

#include "vyr/io/archive.h"
#include "vyr/io/file.h"

using vyr::io::Archive;
using vyr::io::File;
using vyr::io::HashString;
using vyr::io::Tag;
using vyr::io::Volume;

namespace {

constexpr Tag kSettingsTag = HashString("settings");
constexpr Tag kSaveSlotsTag = HashString("saveSlots");

template <typename T>
bool LoadFile(const std::string& path, Tag tag, T& value) {
  File file;
  if (!file.Open(path, File::OpenRead)) return false;
  Archive archive(file, Archive::In);
  archive.Serialise(value, tag);
  return true;
}

// The new content goes to a temporary file beside the old one, which is replaced only once the
// new one is wholly on the disk: a crash or a full disk mid-save never costs the player the
// previous file.
template <typename T>
void SaveFile(const std::string& path, Tag tag, T value) {
  const std::string temporary = path + ".tmp";
  bool written = false;
  {
    File file;
    if (!file.Open(temporary, File::OpenWrite)) return;
    Archive archive(file, Archive::Out);
    archive.Serialise(value, tag);
    written = file.Flush();
  }
  if (!written || !Volume::FileRename(temporary, path)) Volume::FileDelete(temporary);
}

}  // namespace

std::string SettingsStore::GetSaveDirectory() const {
  return saveDirectory_.empty() ? fileSystem_->GetUserDataDirectory() + "/farrowdell" : saveDirectory_;
}

void SettingsStore::EnsureSaveDirectory() const {
  const std::string directory = GetSaveDirectory();
  if (!Volume::DirectoryExists(directory)) Volume::DirectoryCreate(directory);
}

bool SettingsStore::LoadSettings(Settings& settings) const {
  if (!LoadFile(GetSettingsPath(), kSettingsTag, settings)) return false;
  settings.ReplaceUnknownMapEntries();
  return true;
}

void SettingsStore::SaveSettings(const Settings& settings) const {
  EnsureSaveDirectory();
  SaveFile(GetSettingsPath(), kSettingsTag, settings);
}

bool SettingsStore::LoadSaveData(std::vector<SaveSlot>& slots) const {
  return LoadFile(GetSaveDataPath(), kSaveSlotsTag, slots);
}

void SettingsStore::SaveSaveData(const std::vector<SaveSlot>& slots) const {
  EnsureSaveDirectory();
  SaveFile(GetSaveDataPath(), kSaveSlotsTag, slots);
}
