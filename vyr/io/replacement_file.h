#pragma once

#include <cstdint>
#include <string>

namespace vyr::io {

// A file replaced whole or not at all. The new content goes to a temporary file that Open makes
// with a new name of its own, exclusively and never through a link, in the folder of the final
// file; Commit puts it in place in one step once it is wholly on the disk. A crash, a full disk
// or a kill mid-write leaves the previous file as it was, a leftover of an earlier attempt never
// stands in the way, and nothing outside the final file's folder is written.
//
// When the path is a symbolic link, the final file is the one the link leads to (which need not
// exist yet), so the link keeps pointing there. The new file keeps the final file's permission
// bits, or takes the usual ones for a new file.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  // Deletes the temporary file unless it was committed.
  ~ReplacementFile();

  // Each is false with the system's reason (or one of ours) when it fails. Open refuses a final
  // file that is not a regular file or that its owner has made read-only.
  bool Open(const std::string& path, std::string& reason);
  bool Write(const void* bytes, uint64_t count, std::string& reason);
  // Writes over bytes written before (a header whose sizes are known only at the end).
  bool WriteAt(uint64_t offset, const void* bytes, uint64_t count, std::string& reason);
  bool Commit(std::string& reason);
  void Abandon();

  const std::string& GetFinalPath() const { return final_; }
  const std::string& GetTemporaryPath() const { return temporary_; }

  // Where a path that may be a chain of symbolic links finally leads. False with the reason for
  // a chain that does not end.
  static bool FollowLinks(const std::string& path, std::string& target, std::string& reason);

  // Removes the temporary files that replacements of the path (after its links) left when they
  // were cut short: regular files named as Open names them, nothing else, never through a link.
  // Only for a caller that knows no replacement of the path is under way (see SettingsStore's
  // lock on its folder). Returns how many were removed.
  static int RemoveLeftovers(const std::string& path);

 private:
  std::string final_;
  std::string temporary_;
  int descriptor_ = -1;
};

}  // namespace vyr::io
