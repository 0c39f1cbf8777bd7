/*
 * Tests ReplacementFile, which writes to a temporary file in the target's folder and replaces the
 * target only on Commit. If it is destroyed without Commit, the old file stays and the temporary
 * one goes. The tests check kept permissions, refused targets with their exact reasons, links
 * followed to the file they lead to, and RemoveLeftovers deleting only the temporary files that an
 * interrupted process left behind. Directory entry counts show that no extra files are left at
 * each step.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/io/test_files.h"
#include "tests/support/child_process.h"
#include "vyr/io/replacement_file.h"

namespace {

using test_files::ReadFileBytes;
using test_files::TempFolder;
using test_files::WriteFileBytes;
using vyr::io::ReplacementFile;
namespace fs = std::filesystem;

// Counts every entry in the folder, files, links and directories alike, without descending into
// subfolders.
size_t EntryCount(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(ReplacementFile, TheOldFileStaysWholeUntilTheNewOneIsCommitted) {
  TempFolder folder;
  const std::string path = folder / "data.bin";
  WriteFileBytes(path, {1, 2, 3});
  // An unusual mode, so the check after Commit shows the replacement kept the old file's
  // permissions.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);

  std::string reason;
  {
    ReplacementFile file;
    ASSERT_TRUE(file.Open(path, reason)) << reason;
    ASSERT_TRUE(file.Write("abcdef", 6, reason));
    // Until Commit, the original bytes stay on disk even though six bytes have been written.
    EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{1, 2, 3}));
  }  // given up: the temporary file goes, the old one stays
  EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(EntryCount(folder.Path()), 1u);

  ReplacementFile file;
  ASSERT_TRUE(file.Open(path, reason)) << reason;
  // The temporary file lives in the target's own folder.
  EXPECT_EQ(fs::path(file.GetTemporaryPath()).parent_path(), folder.Path());
  ASSERT_TRUE(file.Write("abcdef", 6, reason));
  // WriteAt overwrites at offset 1 without growing the file, so "abcdef" becomes "aXYdef".
  ASSERT_TRUE(file.WriteAt(1, "XY", 2, reason));
  ASSERT_TRUE(file.Commit(reason)) << reason;
  EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{'a', 'X', 'Y', 'd', 'e', 'f'}));
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  EXPECT_EQ(EntryCount(folder.Path()), 1u);

  // A new file takes the usual bits of a new file.
  const mode_t mask = umask(022);
  // The umask is set to 022 for this Open and Commit and restored before the check, so the
  // expected 0644 is the usual mode for a new file under that mask.
  ReplacementFile fresh;
  ASSERT_TRUE(fresh.Open(folder / "new.bin", reason));
  ASSERT_TRUE(fresh.Commit(reason));
  umask(mask);
  EXPECT_EQ(fs::status(folder / "new.bin").permissions(), fs::perms(0644));
}

// Each refusal reports its reason as text, and the count of 4 afterwards shows that no refused
// Open left a temporary file behind.
TEST(ReplacementFile, RefusesWhatItMustNotReplaceAndSaysWhy) {
  TempFolder folder;
  fs::create_directory(folder / "folder");
  mkfifo((folder / "pipe").c_str(), 0600);
  // Two links pointing at each other, so resolving either never reaches a file.
  fs::create_symlink("loop-b", folder / "loop-a");
  fs::create_symlink("loop-a", folder / "loop-b");
  const std::pair<std::string, const char*> cases[] = {
      {folder / "folder", "Is a directory"},
      {folder / "pipe", "not a regular file"},
      {folder / "loop-a", "Too many levels of symbolic links"},
      {folder / "missing/data.bin", "No such file or directory"},
  };
  for (const auto& [path, expected] : cases) {
    ReplacementFile file;
    std::string reason;
    EXPECT_FALSE(file.Open(path, reason)) << path;
    EXPECT_EQ(reason, expected) << path;
  }
  EXPECT_EQ(EntryCount(folder.Path()), 4u);
}

// A chain of links and a dangling link both resolve to a path in a/b. The temporary file goes
// there, Commit writes through to that file, and the names opened remain links.
TEST(ReplacementFile, ALinkLeadsToTheFileThatIsReplacedAndStaysALink) {
  TempFolder folder;
  fs::create_directories(folder / "a/b");
  WriteFileBytes(folder / "a/b/target.bin", {1});
  // Resolved against a, the folder that holds the link, not the working directory.
  fs::create_symlink("b/target.bin", folder / "a/middle");      // relative to its own folder
  fs::create_symlink(folder / "a/middle", folder / "link");     // absolute
  fs::create_symlink("a/b/not-yet.bin", folder / "dangling");   // leads to a file still to come

  std::string reason;
  for (const char* name : {"link", "dangling"}) {
    ReplacementFile file;
    ASSERT_TRUE(file.Open(folder / name, reason)) << reason;
    EXPECT_EQ(fs::path(file.GetTemporaryPath()).parent_path(), folder.Path() / "a/b");
    ASSERT_TRUE(file.Write("new", 3, reason));
    ASSERT_TRUE(file.Commit(reason)) << reason;
    EXPECT_TRUE(fs::is_symlink(folder / name));
  }
  EXPECT_EQ(ReadFileBytes(folder / "a/b/target.bin"), (std::vector<uint8_t>{'n', 'e', 'w'}));
  EXPECT_EQ(ReadFileBytes(folder / "a/b/not-yet.bin"), (std::vector<uint8_t>{'n', 'e', 'w'}));
  // Only target.bin and the newly created not-yet.bin remain; neither temporary file is left.
  EXPECT_EQ(EntryCount(folder / "a/b"), 2u);
}

// What saves cut short left behind goes; names of another pattern, links, folders and the files
// of other names stay, and so does whatever a link points at.
TEST(ReplacementFile, LeftoversOfCutShortReplacementsAreRemovedAndNothingElse) {
  TempFolder folder;
  TempFolder elsewhere;
  const std::string path = folder / "data.bin";
  WriteFileBytes(path, {1});
  WriteFileBytes(elsewhere / "target", {2});
  // A replacement whose process died before Commit or Abandon.
  test_support::RunInChild([&] {
    ReplacementFile file;
    std::string reason;
    if (file.Open(path, reason)) file.Write("new", 3, reason);
    _exit(0);
  });
  // data.bin plus the child's temporary file.
  ASSERT_EQ(EntryCount(folder.Path()), 2u);
  // Two more names with a six-character letters-and-digits suffix, which RemoveLeftovers removes
  // together with the child's file, giving 3.
  for (const char* name : {"data.bin.tmp-Ab12Z9", "data.bin.tmp-000000"}) WriteFileBytes(folder / name, {3});
  // Kept: suffixes of five or seven characters or containing a dot, another base name, a link and
  // a directory.
  const std::vector<std::string> staying = {"data.bin", "data.bin.tmp-12345", "data.bin.tmp-1234567",
                                            "data.bin.tmp-12.456", "other.bin.tmp-abcdef", "data.bin.tmp-link00",
                                            "data.bin.tmp-dir000"};
  // Indices 1 to 4 become regular files; data.bin already exists, and entries 5 and 6 are made as
  // a link and a directory below.
  for (size_t i = 1; i < 5; ++i) WriteFileBytes(folder / staying[i], {4});
  fs::create_symlink(elsewhere / "target", folder / "data.bin.tmp-link00");
  fs::create_directory(folder / "data.bin.tmp-dir000");

  EXPECT_EQ(ReplacementFile::RemoveLeftovers(path), 3);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.Path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = staying;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  // The link was not followed: its target elsewhere is untouched.
  EXPECT_EQ(ReadFileBytes(elsewhere / "target"), std::vector<uint8_t>{2});
  EXPECT_EQ(ReadFileBytes(path), std::vector<uint8_t>{1});
}

}  // namespace
