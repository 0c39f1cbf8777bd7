#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vyr::io {

enum VolumeType : int32_t { VolumeFixed = 0, VolumeOptical = 1, VolumeRemovable = 2, VolumeNetwork = 3 };

// A mounted file system. The path operations work on the path they are given (relative paths
// from the current directory) whatever volume they are reached through, so they are static:
// callers use them also when no volume was found at all.
class Volume {
 public:
  Volume(std::string root, VolumeType type, bool writable)
      : name_(root), root_(std::move(root)), type_(type), writable_(writable) {}

  const std::string& GetName() const { return name_; }
  const std::string& GetRoot() const { return root_; }
  VolumeType GetType() const { return type_; }
  bool IsWritable() const { return writable_; }

  // "\" and "/" both become "/"; runs of separators collapse to one.
  static std::string NormalisePath(std::string_view path);
  // True for a file or a directory.
  static bool FileExists(std::string_view path);
  static bool DirectoryExists(std::string_view path);
  static bool FileDelete(std::string_view path);
  // Creates every missing level of the path. False when the path is not a directory afterwards,
  // with the system's reason for the last level that could not be made.
  static bool DirectoryCreate(std::string_view path, std::string* reason = nullptr);
  // False when either file does not open or a chunk is not read or written in full; the
  // destination may then be left partly written.
  static bool FileCopy(std::string_view source, std::string_view destination);

 private:
  std::string name_;
  std::string root_;
  VolumeType type_;
  bool writable_;
};

}  // namespace vyr::io
