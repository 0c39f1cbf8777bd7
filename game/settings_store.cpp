#include "game/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

constexpr const char* kLockName = "/farrowdell.lock";

// What a load found.
struct Loaded {
  bool present = false;  // something is there under the file's name
  std::string error;     // why it could not be read; empty when it was read
  uint64_t size = 0;
  bool found = false;    // the file holds the top-level block
  uint32_t faults = 0;   // damage the archive met
  std::vector<Tag> damagedFields;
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
// read. Opening never waits: a pipe in the file's place is refused at once. The bound, if any,
// is the archive's for an array.
template <typename T, typename... Bound>
Loaded Load(const std::string& path, Tag tag, T& value, Bound... bound) {
  Loaded loaded;
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) {
    // A path too long for the system names nothing that could be read or kept: saving says so.
    loaded.present = errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG;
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
  loaded.found = archive.PushBlock(tag);
  if (loaded.found) archive.PopBlock();
  archive.Serialise(read, tag, bound...);
  if (file.ReadFailed()) {
    loaded.error = file.GetError();
    return loaded;
  }
  value = std::move(read);
  loaded.size = file.GetSize();
  loaded.faults = archive.GetFaultCount();
  loaded.damagedFields = archive.GetDamagedFields();
  return loaded;
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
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

SettingsStore::~SettingsStore() {
  if (lock_ >= 0) close(lock_);
}

std::string SettingsStore::GetSaveDirectory() const {
  return saveDirectory_.empty() ? fileSystem_->GetUserDataDirectory() + "/farrowdell" : saveDirectory_;
}

bool SettingsStore::EnsureSaveDirectory(std::string& reason) const {
  const std::string directory = GetSaveDirectory();
  return Volume::DirectoryExists(directory) || Volume::DirectoryCreate(directory, &reason);
}

// The lock is the kernel's on an open file, so it goes with the process however that ends, and a
// lock file left behind stands in no one's way. It is never deleted: a program that had just
// opened it would hold a lock on a name no one else sees.
SettingsStore::FolderTaken SettingsStore::TakeSaveFolder() {
  std::string reason;
  if (lock_ >= 0) return FolderTaken::Held;
  if (!EnsureSaveDirectory(reason)) return FolderTaken::Unusable;
  const std::string path = GetSaveDirectory() + kLockName;
  const int lock = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (lock < 0) return FolderTaken::Unusable;
  if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
    const bool inUse = errno == EWOULDBLOCK;
    close(lock);
    if (!inUse) return FolderTaken::Unusable;
    readOnly_ = true;
    Notice("Another Farrowdell is running with the save folder " + GetSaveDirectory() +
           ". This one does not save: neither its settings nor the game's progress are written while it runs.");
    return FolderTaken::InUse;
  }
  lock_ = lock;
  vyr::io::ReplacementFile::RemoveLeftovers(GetSettingsPath());
  vyr::io::ReplacementFile::RemoveLeftovers(GetSaveDataPath());
  vyr::io::ReplacementFile::RemoveLeftovers(GetOptionsPath());
  return FolderTaken::Held;
}

void SettingsStore::Notice(const std::string& text) {
  if (!said_.insert(text).second) return;
  std::fprintf(stderr, "%s\n", text.c_str());
  pending_.push_back(text);
}

bool SettingsStore::PlanKeeping(StoredFile& file, const std::string& path, const char* why) {
  // A program that does not save moves nothing: the one that holds the folder sees to the file.
  if (readOnly_) return false;
  // A link that leads to a file keeps pointing there: the file it leads to is kept, beside it.
  std::string target;
  std::string reason;
  struct stat status;
  const bool leadsToFile = ReplacementFile::FollowLinks(path, target, reason) && lstat(target.c_str(), &status) == 0;
  file.keepFrom = leadsToFile ? target : path;
  file.keepAs = file.keepFrom + "." + why + "-" + TimeStamp();
  return true;
}

bool SettingsStore::WriteFile(StoredFile& file, const std::string& path, const std::vector<uint8_t>& bytes,
                              std::string& reason) {
  if (!EnsureSaveDirectory(reason)) {
    reason = "the save folder could not be made (" + reason + ")";
    return false;
  }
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
    const bool keeping = PlanKeeping(settings_, path, "unreadable");
    Notice("Could not read the settings file " + path + ": " + loaded.error +
           ". The game uses default settings; the file is left as it is" +
           (keeping ? " and kept as " + settings_.keepAs + " when the settings are next saved." : "."));
    return false;
  }
  if (!loaded.present) return false;

  std::vector<std::string> reset;
  for (const Tag field : loaded.damagedFields) {
    settings.ResetField(field);
    if (const std::string name = Settings::DescribeField(field); !name.empty()) reset.push_back(name);
  }
  for (const Tag field : settings.ResetUnusableFields()) reset.push_back(Settings::DescribeField(field));
  if (loaded.size > 0 && (!loaded.found || loaded.faults > 0 || !reset.empty())) {
    const bool keeping = PlanKeeping(settings_, path, "damaged");
    std::string what = " holds no settings that could be read; the game uses its default settings.";
    if (loaded.found) {
      what = reset.empty() ? " is damaged, but every setting in it could be read."
                           : " is damaged: the game uses the defaults for " + Listed(reset) +
                                 " and for any setting the file lacks.";
    }
    Notice("The settings file " + path + what +
           (keeping ? " The file is kept as " + settings_.keepAs + " before the settings are saved again." : ""));
  }
  return true;
}

bool SettingsStore::SaveSettings(const Settings& settings) {
  if (readOnly_) return false;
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
  saveDataOverfull_ = false;
  // One more than the bound shows a file that holds too many.
  const Loaded loaded = Load(path, kSaveSlotsTag, slots, uint64_t{kMaxSaveSlots + 1});
  if (!loaded.error.empty()) {
    saveData_.unreadable = true;
    const bool keeping = PlanKeeping(saveData_, path, "unreadable");
    Notice("Could not read the save file " + path + ": " + loaded.error +
           ". The game starts from new save slots; the file is left as it is" +
           (keeping ? " and kept as " + saveData_.keepAs + " when the game next saves." : "."));
    return false;
  }
  if (!loaded.present) return false;
  saveDataOverfull_ = slots.size() > kMaxSaveSlots;
  if (saveDataOverfull_) slots.resize(kMaxSaveSlots);
  // An empty file holds nothing to keep: an earlier save cut short before its first byte.
  if (loaded.size > 0 && (loaded.faults > 0 || slots.empty())) {
    const bool keeping = PlanKeeping(saveData_, path, "damaged");
    Notice("The save file " + path +
           (slots.empty()       ? " holds no save slot that could be read; the game starts from new save slots."
            : saveDataOverfull_ ? " holds more than " + std::to_string(kMaxSaveSlots) +
                                      " save slots, far more than the game writes; only the first slots are used."
                                : " is damaged; the save slots that could be read whole are used.") +
           (keeping ? " The file is kept as " + saveData_.keepAs + " before it is written again." : ""));
  }
  return true;
}

bool SettingsStore::SaveSaveData(const std::vector<SaveSlot>& slots) {
  if (readOnly_) return false;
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
  if (readOnly_) return false;
  const std::string path = GetOptionsPath();
  std::string reason;
  if (WriteFile(options_, path, Serialised(kOptionsTag, options), reason)) return true;
  failedSave_ = true;
  Notice("Could not save the options to " + path + ": " + reason + ".");
  return false;
}
