#include "game/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "vyr/io/archive.h"
#include "vyr/io/file.h"
#include "vyr/io/memory_stream.h"
#include "vyr/io/replacement_file.h"

using vyr::io::Archive;
using vyr::io::File;
using vyr::io::HashString;
using vyr::io::MemoryStream;
using vyr::io::ReplacementFile;
using vyr::io::Tag;
using vyr::io::Volume;

namespace {

constexpr Tag kSettingsTag = HashString("settings");
constexpr Tag kSaveSlotsTag = HashString("saveSlots");
constexpr Tag kOptionsTag = HashString("options");

// What a load found.
struct Loaded {
  bool present = false;  // something is there under the file's name
  std::string error;     // why it could not be read; empty when it was read
  uint64_t size = 0;
  uint32_t faults = 0;   // damage the archive met
};

// Why a file that is there does not open, in the player's words where the system's are unclear.
std::string OpenError(const std::string& path, const File& file) {
  struct stat status;
  if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode) && stat(path.c_str(), &status) != 0) {
    return "it is a link to " + std::string(errno == ENOENT ? "a file that is not there" : std::strerror(errno));
  }
  return file.GetError();
}

// Reads the file into value through a copy, so that value changes only when the whole file was
// read. Opening never waits: a pipe in the file's place is refused at once.
template <typename T>
Loaded Load(const std::string& path, Tag tag, T& value) {
  Loaded loaded;
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) {
    loaded.present = errno != ENOENT && errno != ENOTDIR;
    if (loaded.present) loaded.error = std::strerror(errno);
    return loaded;
  }
  loaded.present = true;
  File file;
  if (!file.Open(path, File::OpenRead)) {
    loaded.error = OpenError(path, file);
    return loaded;
  }
  T read = value;
  Archive archive(file, Archive::In);
  archive.Serialise(read, tag);
  if (file.ReadFailed()) {
    loaded.error = file.GetError();
    return loaded;
  }
  value = std::move(read);
  loaded.size = file.GetSize();
  loaded.faults = archive.GetFaultCount();
  return loaded;
}

template <typename T>
std::vector<uint8_t> Serialised(Tag tag, T value) {
  MemoryStream stream;
  Archive archive(stream, Archive::Out);
  archive.Serialise(value, tag);
  return stream.GetData();
}

// Moves the file to the name, or to the name with "-2", "-3"... when that is taken: an earlier
// kept file is never replaced. A file that is no longer there needs no keeping.
bool MoveAside(const std::string& from, const std::string& as, std::string& reason) {
  for (int attempt = 1; attempt < 100; ++attempt) {
    const std::string name = attempt == 1 ? as : as + "-" + std::to_string(attempt);
    int result = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
    if (result != 0 && errno == EINVAL) {
      // A file system without the exclusive rename: look, then rename.
      struct stat status;
      if (lstat(name.c_str(), &status) == 0) {
        errno = EEXIST;
      } else {
        result = std::rename(from.c_str(), name.c_str());
      }
    }
    if (result == 0 || errno == ENOENT) return true;
    if (errno != EEXIST) break;
  }
  reason = std::strerror(errno);
  return false;
}

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

std::string SettingsStore::GetSaveDirectory() const {
  return saveDirectory_.empty() ? fileSystem_->GetUserDataDirectory() + "/farrowdell" : saveDirectory_;
}

void SettingsStore::EnsureSaveDirectory() const {
  const std::string directory = GetSaveDirectory();
  if (!Volume::DirectoryExists(directory)) Volume::DirectoryCreate(directory);
}

void SettingsStore::Notice(const std::string& text) {
  if (!said_.insert(text).second) return;
  std::fprintf(stderr, "%s\n", text.c_str());
  pending_.push_back(text);
}

void SettingsStore::PlanKeeping(StoredFile& file, const std::string& path, const char* why) {
  // A link that leads to a file keeps pointing there: the file it leads to is kept, beside it.
  std::string target;
  std::string reason;
  struct stat status;
  const bool leadsToFile = ReplacementFile::FollowLinks(path, target, reason) && lstat(target.c_str(), &status) == 0;
  file.keepFrom = leadsToFile ? target : path;
  file.keepAs = file.keepFrom + "." + why + "-" + TimeStamp();
}

bool SettingsStore::WriteFile(StoredFile& file, const std::string& path, const std::vector<uint8_t>& bytes,
                              std::string& reason) {
  EnsureSaveDirectory();
  if (!file.keepFrom.empty()) {
    if (!MoveAside(file.keepFrom, file.keepAs, reason)) {
      reason = "the file there, which could not be used, could not be kept as " + file.keepAs + " (" + reason + ")";
      return false;
    }
    file = StoredFile{};
  }
  ReplacementFile replacement;
  return replacement.Open(path, reason) && replacement.Write(bytes.data(), bytes.size(), reason) &&
         replacement.Commit(reason);
}

bool SettingsStore::LoadSettings(Settings& settings) {
  const std::string path = GetSettingsPath();
  settings_ = StoredFile{};
  const Loaded loaded = Load(path, kSettingsTag, settings);
  if (!loaded.error.empty()) {
    settings_.unreadable = true;
    PlanKeeping(settings_, path, "unreadable");
    Notice("Could not read the settings file " + path + ": " + loaded.error +
           ". The game uses default settings; the file is left as it is and kept as " + settings_.keepAs +
           " when the settings are next saved.");
    return false;
  }
  if (!loaded.present) return false;
  settings.ReplaceUnknownMapEntries();
  return true;
}

bool SettingsStore::SaveSettings(const Settings& settings) {
  const std::string path = GetSettingsPath();
  std::string reason;
  if (WriteFile(settings_, path, Serialised(kSettingsTag, settings), reason)) return true;
  failedSave_ = true;
  Notice("Could not save the settings to " + path + ": " + reason + ".");
  return false;
}

bool SettingsStore::LoadSaveData(std::vector<SaveSlot>& slots) {
  const std::string path = GetSaveDataPath();
  saveData_ = StoredFile{};
  const Loaded loaded = Load(path, kSaveSlotsTag, slots);
  if (!loaded.error.empty()) {
    saveData_.unreadable = true;
    PlanKeeping(saveData_, path, "unreadable");
    Notice("Could not read the save file " + path + ": " + loaded.error +
           ". The game starts from new save slots; the file is left as it is and kept as " + saveData_.keepAs +
           " when the game next saves.");
    return false;
  }
  if (!loaded.present) return false;
  // An empty file holds nothing to keep: an earlier save cut short before its first byte.
  if (loaded.size > 0 && (loaded.faults > 0 || slots.empty())) {
    PlanKeeping(saveData_, path, "damaged");
    Notice("The save file " + path +
           (slots.empty() ? " holds no save slot that could be read; the game starts from new save slots."
                          : " is damaged; the save slots that could be read whole are used.") +
           " The file is kept as " + saveData_.keepAs + " before it is written again.");
  }
  return true;
}

bool SettingsStore::SaveSaveData(const std::vector<SaveSlot>& slots) {
  const std::string path = GetSaveDataPath();
  std::string reason;
  if (WriteFile(saveData_, path, Serialised(kSaveSlotsTag, slots), reason)) return true;
  failedSave_ = true;
  Notice("Could not save the game to " + path + ": " + reason + ". The game goes on; its next save tries again.");
  return false;
}

bool SettingsStore::LoadOptions(PlayOptions& options) {
  const std::string path = GetOptionsPath();
  options_ = StoredFile{};
  const Loaded loaded = Load(path, kOptionsTag, options);
  if (!loaded.error.empty() || (loaded.present && loaded.faults > 0)) {
    const bool unreadable = !loaded.error.empty();
    options_.unreadable = unreadable;
    PlanKeeping(options_, path, unreadable ? "unreadable" : "damaged");
    Notice((unreadable ? "Could not read the options file " + path + ": " + loaded.error
                       : "The options file " + path + " is damaged") +
           ". The game uses default options for what it could not read; the file is left as it is and kept as " +
           options_.keepAs + " when the options are next saved.");
    options.ReplaceUnknownEntries();
    return false;
  }
  if (!loaded.present) return false;
  options.ReplaceUnknownEntries();
  return true;
}

bool SettingsStore::SaveOptions(const PlayOptions& options) {
  const std::string path = GetOptionsPath();
  std::string reason;
  if (WriteFile(options_, path, Serialised(kOptionsTag, options), reason)) return true;
  failedSave_ = true;
  Notice("Could not save the options to " + path + ": " + reason + ".");
  return false;
}
