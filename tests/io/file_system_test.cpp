/*
 * Tests Volume's static path and file helpers against a temporary folder, and FileSystem's parsing
 * of a mount-table text into volumes. Two scope guards, InFolder for the working directory and
 * EnvironmentVariable for one variable, change process-wide state and restore it on destruction. A
 * test using them must therefore let each guard end before anything else relies on that state.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/io/test_files.h"
#include "vyr/io/file_system.h"
#include "vyr/io/volume.h"

namespace {

using test_files::TempFolder;
using vyr::io::FileSystem;
using vyr::io::Volume;
namespace fs = std::filesystem;

// Runs the test body inside the folder, so relative paths land there.
class InFolder {
 public:
  // previous_ is taken before the directory changes, so the destructor can return to it.
  explicit InFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

// Sets or unsets an environment variable for the scope.
class EnvironmentVariable {
 public:
  // The old value is copied into previous_ because getenv's pointer may not survive the setenv or
  // unsetenv that follows. A null value unsets the variable.
  EnvironmentVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) previous_ = old;
    if (value) setenv(name, value, 1); else unsetenv(name);
  }
  ~EnvironmentVariable() {
    // Restores exactly what was there before: the old value, or no variable at all.
    if (previous_) setenv(name_, previous_->c_str(), 1); else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name passed in must outlive this object.
  const char* name_;
  std::optional<std::string> previous_;
};

// Backslashes become slashes and runs of separators collapse to one, including a leading pair. A
// trailing separator and the empty path are kept as they are.
TEST(Volume, NormalisedPathsUseOneKindOfSeparatorOnce) {
  const std::pair<const char*, const char*> cases[] = {
      {"a/b//c", "a/b/c"}, {"a\\b\\\\c", "a/b/c"}, {"//root/\\x/", "/root/x/"}, {"plain", "plain"}, {"", ""}};
  for (const auto& [path, expected] : cases) EXPECT_EQ(Volume::NormalisePath(path), expected) << path;
}

TEST(Volume, DirectoryCreateBuildsEveryMissingLevel) {
  TempFolder folder;
  {
    InFolder inside(folder.Path());
    // Relative and with a doubled separator. InFolder ends before the check, so the check uses an
    // absolute path.
    Volume::DirectoryCreate("a/b//c");
  }
  EXPECT_TRUE(fs::is_directory(folder.Path() / "a/b/c"));
  // Absolute, and with a backslash among slashes.
  Volume::DirectoryCreate(folder / "x\\y/z");  // absolute, with the other separator
  EXPECT_TRUE(Volume::DirectoryExists(folder / "x/y/z"));
  EXPECT_TRUE(Volume::FileExists(folder / "x/y"));  // directories count as existing
}

TEST(Volume, ExistsAndDeleteTellFilesFromDirectories) {
  TempFolder folder;
  test_files::WriteFileBytes(folder / "f.bin", {1});
  EXPECT_TRUE(Volume::FileExists(folder / "f.bin"));
  EXPECT_FALSE(Volume::DirectoryExists(folder / "f.bin"));
  EXPECT_FALSE(Volume::FileExists(folder / "nothing"));
  // FileDelete on a directory fails and leaves it in place; deleting the same file twice fails the
  // second time.
  EXPECT_FALSE(Volume::FileDelete(folder.Path().string()));
  EXPECT_TRUE(fs::exists(folder.Path()));
  EXPECT_TRUE(Volume::FileDelete(folder / "f.bin"));
  EXPECT_FALSE(Volume::FileExists(folder / "f.bin"));
  EXPECT_FALSE(Volume::FileDelete(folder / "f.bin"));
}

TEST(Volume, FileCopyCopiesEveryChunkOrReportsFailure) {
  TempFolder folder;
  std::vector<uint8_t> bytes(3 * 8192 + 17);
  // Each byte follows its offset, so a missing, repeated or misplaced piece of the copy shows up
  // in the comparison.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 253);
  test_files::WriteFileBytes(folder / "big", bytes);
  test_files::WriteFileBytes(folder / "empty", {});

  EXPECT_TRUE(Volume::FileCopy(folder / "big", folder / "big copy"));
  EXPECT_EQ(test_files::ReadFileBytes(folder / "big copy"), bytes);
  EXPECT_TRUE(Volume::FileCopy(folder / "empty", folder / "empty copy"));
  EXPECT_TRUE(fs::exists(folder / "empty copy"));
  EXPECT_EQ(fs::file_size(folder / "empty copy"), 0u);
  // The copy fails when the source is missing or the destination's folder does not exist.
  EXPECT_FALSE(Volume::FileCopy(folder / "missing", folder / "copy"));
  EXPECT_FALSE(Volume::FileCopy(folder / "big", folder / "no/folder/copy"));
}

TEST(FileSystem, UserDataDirectoryFollowsTheDataHomeConvention) {
  struct Case {
    const char* dataHome;
    const char* home;
    std::string expected;
  };
  // An absolute XDG_DATA_HOME is used with its trailing slash dropped. A relative, empty or unset
  // one falls back to HOME plus .local/share, with HOME's own trailing slash dropped.
  const Case cases[] = {
      {"/data/home/", "/home/player", "/data/home"},
      {"relative/ignored", "/home/player", "/home/player/.local/share"},
      {"", "/home/player", "/home/player/.local/share"},
      {nullptr, "/home/player/", "/home/player/.local/share"},
  };
  for (const Case& c : cases) {
    EnvironmentVariable dataHome("XDG_DATA_HOME", c.dataHome);
    EnvironmentVariable home("HOME", c.home);
    // An empty mount table is passed, since only the data directory is under test.
    EXPECT_EQ(FileSystem(std::string_view(), "/").GetUserDataDirectory(), c.expected);
  }
}

TEST(FileSystem, VolumesAreTheRealFileSystemsOfTheMountTable) {
  // Of the eight lines, proc, tmpfs and the broken line give no volume, leaving five. The octal
  // escape \040 in the optical mount point becomes a space, ro makes a volume not writable, nfs4
  // gives a network volume, iso9660 an optical one, and overlay a fixed one.
  const char* table =
      "proc /proc proc rw,relatime 0 0\n"
      "/dev/vda1 / ext4 rw,relatime 0 0\n"
      "tmpfs /tmp tmpfs rw 0 0\n"
      "/dev/vda2 /home ext4 ro,relatime 0 0\n"
      "server:/export /mnt/net nfs4 rw 0 0\n"
      "/dev/sr0 /media/my\\040disc iso9660 ro 0 0\n"
      "overlay /containers/root overlay rw 0 0\n"
      "broken line\n";
  // The second argument picks the default volume: the deepest mount root containing that path.
  FileSystem fileSystem(table, "/home/player/games");
  const auto& volumes = fileSystem.GetVolumes();
  ASSERT_EQ(volumes.size(), 5u);
  struct Expected {
    const char* root;
    vyr::io::VolumeType type;
    bool writable;
  };
  const Expected expected[] = {{"/", vyr::io::VolumeFixed, true},
                               {"/home", vyr::io::VolumeFixed, false},
                               {"/mnt/net", vyr::io::VolumeNetwork, true},
                               {"/media/my disc", vyr::io::VolumeOptical, false},
                               {"/containers/root", vyr::io::VolumeFixed, true}};
  for (size_t i = 0; i < volumes.size(); ++i) {
    EXPECT_EQ(volumes[i]->GetRoot(), expected[i].root);
    EXPECT_EQ(volumes[i]->GetName(), expected[i].root);
    EXPECT_EQ(volumes[i]->GetType(), expected[i].type) << expected[i].root;
    EXPECT_EQ(volumes[i]->IsWritable(), expected[i].writable) << expected[i].root;
  }
  ASSERT_NE(fileSystem.GetDefaultVolume(), nullptr);
  EXPECT_EQ(fileSystem.GetDefaultVolume()->GetRoot(), "/home");
  // Roots match on whole path components, so "/homework" falls under "/" and not "/home".
  EXPECT_EQ(FileSystem(table, "/homework").GetDefaultVolume()->GetRoot(), "/");
  // A table with no volume leaves no default volume.
  EXPECT_EQ(FileSystem("proc /proc proc rw 0 0\n", "/").GetDefaultVolume(), nullptr);
}

}  // namespace
