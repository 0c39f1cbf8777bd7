/*
 * Tests MemoryStream and File against known bytes. MemoryStream cases cover writes that overwrite
 * and extend the buffer, reads that stop at the end, and a fatal out-of-range seek checked in a
 * child process. File cases cover cached and direct reads, seeks clamped inside the file,
 * truncating writes followed by a reopen, and opens that are refused with a reason. Each File test
 * writes its bytes into its own TempFolder with test_files::WriteFileBytes, opens them, then
 * compares Read, Seek and GetPosition with what was written.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "tests/io/test_files.h"
#include "tests/support/child_process.h"
#include "vyr/io/file.h"
#include "vyr/io/memory_stream.h"

namespace {

using test_files::TempFolder;
using vyr::io::File;
using vyr::io::FromCurrent;
using vyr::io::FromStart;
using vyr::io::MemoryStream;

std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  // Bytes i and i + 256 always differ, because i * 7 repeats every 256 while i / 251 rises by 1 or
  // 2 across that span. Data shifted by a multiple of 256 therefore never matches. Example: i =
  // 251 gives (1757 + 1) mod 256 = 222.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}

TEST(MemoryStream, WritesGrowTheDataAndReadsStopAtTheEnd) {
  MemoryStream stream;
  const uint8_t first[4] = {1, 2, 3, 4};
  const uint8_t second[4] = {5, 6, 7, 8};
  EXPECT_EQ(stream.Write(first, 4), 4u);
  // Seeking to 2 and writing four bytes overwrites 3 and 4 and appends two more, so the six bytes
  // are 1, 2, 5, 6, 7, 8 and the position ends at 6.
  EXPECT_EQ(stream.Seek(2, FromStart), 2u);
  EXPECT_EQ(stream.Write(second, 4), 4u);
  EXPECT_EQ(stream.GetData(), (std::vector<uint8_t>{1, 2, 5, 6, 7, 8}));
  EXPECT_EQ(stream.GetPosition(), 6u);
  // A zero-length write returns 0 and leaves the size at 6.
  EXPECT_EQ(stream.Write(first, 0), 0u);
  EXPECT_EQ(stream.GetSize(), 6u);

  stream.Seek(3, FromCurrent);  // the origin is ignored
  uint8_t out[8] = {};
  // Position 3 leaves the bytes 6, 7, 8, so an 8-byte read returns 3, and the next read, at the
  // end, returns 0.
  EXPECT_EQ(stream.Read(out, 8), 3u);
  EXPECT_EQ(out[0], 6);
  EXPECT_EQ(out[2], 8);
  EXPECT_EQ(stream.Read(out, 8), 0u);
}

TEST(MemoryStream, SeekAtOrPastTheEndIsFatal) {
  // The fatal error ends the child rather than the test, and the child's output is compared
  // exactly.
  const auto result = test_support::RunInChild([] {
    MemoryStream stream;
    const uint8_t byte = 1;
    stream.Write(&byte, 1);
    // With one byte stored, offset 1 equals the size and is already out of range.
    stream.Seek(1, FromStart);
  });
  EXPECT_TRUE(test_support::EndedInFailure(result.status));
  EXPECT_EQ(result.output, "MemoryStream::Seek() - Out of range\n");
}

TEST(File, ReadsServeEveryRangeAroundAndBeyondTheCache) {
  TempFolder folder;
  // One and a half caches plus 1000 bytes, so the cases reach past the first cache-sized span and
  // can also read more than a cache at once.
  const std::vector<uint8_t> bytes = Pattern(3 * File::kCacheSize / 2 + 1000);
  test_files::WriteFileBytes(folder / "big.bin", bytes);
  File file;
  ASSERT_TRUE(file.Open(folder / "big.bin", File::OpenRead));
  ASSERT_EQ(file.GetSize(), bytes.size());

  struct Case {
    uint64_t position;
    uint64_t count;
  };
  const uint64_t cache = File::kCacheSize;
  // The cases run in order on one File, so each starts from the cache the previous case left.
  const Case cases[] = {
      {0, 12},                // fills the cache
      {100, 4},               // served from it
      {cache - 6, 12},        // straddles the end of the cached range: refill
      {10, 3},                // back before the refilled range
      {5, cache + 1},         // larger than the cache: read directly
      {bytes.size() - 8, 8},  // the last bytes
      {bytes.size() - 8, 50}, // cut at the end of the file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.position << " count " << c.count);
    file.Seek(c.position, FromStart);
    // Only the first expected bytes are compared; the rest of the 0xEE fill is left unchecked.
    std::vector<uint8_t> out(c.count, 0xEE);
    // The count is cut at the end of the file: the last case asks for 50 bytes at size - 8 and
    // gets 8.
    const uint64_t expected = std::min<uint64_t>(c.count, bytes.size() - c.position);
    ASSERT_EQ(file.Read(out.data(), c.count), expected);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + expected, bytes.begin() + c.position));
    EXPECT_EQ(file.GetPosition(), c.position + expected);
  }
}

TEST(File, SeeksStayInsideTheFile) {
  TempFolder folder;
  test_files::WriteFileBytes(folder / "ten.bin", Pattern(10));
  test_files::WriteFileBytes(folder / "empty.bin", {});
  File file;
  ASSERT_TRUE(file.Open(folder / "ten.bin", File::OpenRead));
  // Seeks clamp to size - 1: 4 + 3 gives 7, and 7 + 100 gives 9.
  EXPECT_EQ(file.Seek(10, FromStart), 9u);  // to the size: onto the last byte
  EXPECT_EQ(file.Seek(4, FromStart), 4u);
  EXPECT_EQ(file.Seek(3, FromCurrent), 7u);
  EXPECT_EQ(file.Seek(100, FromCurrent), 9u);
  // An origin value outside the named ones still ends on the clamped 9.
  EXPECT_EQ(file.Seek(2, static_cast<vyr::io::SeekOrigin>(7)), 9u);
  uint8_t byte = 0;
  EXPECT_EQ(file.Read(&byte, 1), 1u);
  EXPECT_EQ(byte, Pattern(10)[9]);

  File empty;
  ASSERT_TRUE(empty.Open(folder / "empty.bin", File::OpenRead));
  // On an empty file every seek lands on 0 and a read returns nothing.
  EXPECT_EQ(empty.Seek(5, FromStart), 0u);
  EXPECT_EQ(empty.Seek(5, FromCurrent), 0u);
  EXPECT_EQ(empty.Read(&byte, 1), 0u);
}

TEST(File, WritesCreateOrEmptyTheFileAndAReopenedObjectReadsTheNewFile) {
  TempFolder folder;
  test_files::WriteFileBytes(folder / "out.bin", Pattern(500));
  File file;
  ASSERT_TRUE(file.Open(folder / "out.bin", File::OpenRead));
  uint8_t old[4];
  file.Read(old, 4);  // leaves the old bytes in the cache

  // Reopening for writing empties the file while old bytes are still cached. The read after the
  // later reopen shows that the cache does not serve them.
  ASSERT_TRUE(file.Open(folder / "out.bin", File::OpenWrite));
  EXPECT_EQ(file.GetSize(), 0u);
  const uint8_t data[5] = {9, 8, 7, 6, 5};
  EXPECT_EQ(file.Write(data, 5), 5u);
  EXPECT_EQ(file.GetSize(), 5u);
  EXPECT_TRUE(file.Flush());
  file.Close();
  EXPECT_EQ(test_files::ReadFileBytes(folder / "out.bin"), std::vector<uint8_t>(data, data + 5));

  ASSERT_TRUE(file.Open(folder / "out.bin", File::OpenRead));
  uint8_t back[5] = {};
  EXPECT_EQ(file.Read(back, 5), 5u);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 5), std::vector<uint8_t>(data, data + 5));
}

TEST(File, WhatDoesNotOpenReadsAndWritesNothingAndSaysWhy) {
  TempFolder folder;
  // A named pipe, to be refused as not a regular file.
  mkfifo((folder / "pipe").c_str(), 0600);
  const std::pair<std::string, const char*> unreadable[] = {
      {folder / "missing.bin", "No such file or directory"},
      {folder.Path().string(), "Is a directory"},
      {folder / "pipe", "not a regular file"},  // refused at once, without waiting for a writer
      {"/dev/null", "not a regular file"},
  };
  File file;
  // The same File is reused across failed opens, and GetError reports the reason for the latest
  // one.
  for (const auto& [path, reason] : unreadable) {
    EXPECT_FALSE(file.Open(path, File::OpenRead)) << path;
    EXPECT_EQ(file.GetError(), reason) << path;
  }
  EXPECT_FALSE(file.Open(folder / "no/such/folder.bin", File::OpenWrite));
  EXPECT_EQ(file.GetError(), "No such file or directory");
  uint8_t byte = 1;
  // After failed opens, Read and Write move no bytes and Flush fails.
  EXPECT_EQ(file.Read(&byte, 1), 0u);
  EXPECT_EQ(file.Write(&byte, 1), 0u);
  EXPECT_FALSE(file.Flush());
}

}  // namespace
