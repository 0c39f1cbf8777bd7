/*
 * Path helpers that normalise separators first and pass std::filesystem an error code, so failures
 * come back as false instead of as exceptions.
 */
#include "vyr/io/volume.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "vyr/io/file.h"

namespace vyr::io {

namespace fs = std::filesystem;

// a\\b//c/ becomes a/b/c/; a trailing separator stays.
std::string Volume::NormalisePath(std::string_view path) {
  std::string normalised;
  normalised.reserve(path.size());
  for (const char c : path) {
    if (c == '/' || c == '\\') {
      if (normalised.empty() || normalised.back() != '/') normalised.push_back('/');
    } else {
      normalised.push_back(c);
    }
  }
  return normalised;
}

bool Volume::FileExists(std::string_view path) {
  std::error_code error;
  return fs::exists(NormalisePath(path), error);
}

bool Volume::DirectoryExists(std::string_view path) {
  std::error_code error;
  return fs::is_directory(NormalisePath(path), error);
}

bool Volume::FileDelete(std::string_view path) {
  const std::string normalised = NormalisePath(path);
  std::error_code error;
  // Deleting removes files only, as its name says; a directory stays.
  if (fs::is_directory(fs::symlink_status(normalised, error))) return false;
  return fs::remove(normalised, error);
}

bool Volume::DirectoryCreate(std::string_view path, std::string* reason) {
  const std::string normalised = NormalisePath(path);
  std::string prefix;
  size_t pieceStart = 0;
  std::error_code failure;
  for (;;) {
    const size_t separator = normalised.find('/', pieceStart);
    // The prefix grows one level per pass: /a/b gives an empty first piece, which is skipped, then
    // /a, then /a/b.
    prefix.append(normalised, pieceStart, separator == std::string::npos ? std::string::npos : separator - pieceStart);
    std::error_code error;
    if (!prefix.empty() && !fs::is_directory(prefix, error)) {
      fs::create_directory(prefix, error);
      // A failed level is remembered, but the deeper levels are still tried.
      if (error) failure = error;
    }
    if (separator == std::string::npos) break;
    prefix.push_back('/');
    pieceStart = separator + 1;
  }
  std::error_code error;
  // Success is judged by the final state, so a directory another process made meanwhile also
  // counts.
  if (fs::is_directory(normalised, error)) return true;
  if (!failure) failure = error ? error : std::make_error_code(std::errc::not_a_directory);
  if (reason != nullptr) *reason = failure.message();
  return false;
}

bool Volume::FileCopy(std::string_view source, std::string_view destination) {
  File from;
  File to;
  if (!from.Open(NormalisePath(source), File::OpenRead) || !to.Open(NormalisePath(destination), File::OpenWrite)) {
    return false;
  }
  uint8_t chunk[8192];
  // Copies exactly the size known at open; any short read or write stops the copy.
  uint64_t remaining = from.GetSize();
  while (remaining > 0) {
    const uint64_t wanted = std::min<uint64_t>(remaining, sizeof chunk);
    const uint64_t got = from.Read(chunk, wanted);
    if (got != wanted || to.Write(chunk, got) != got) return false;
    remaining -= got;
  }
  return to.Flush();
}

}  // namespace vyr::io
