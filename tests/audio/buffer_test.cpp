/*
 * Checks Buffer's lock rule, its capacity limits and how Reset and Clear differ. Each misuse ends
 * the process, so it runs in a child of its own, and the test compares the child's exit status and
 * its printed text. Every case uses a fresh 2048-byte buffer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/support/child_process.h"
#include "vyr/audio/buffer.h"
#include "vyr/debug/debug.h"

namespace {

using test_support::EndedInFailure;
using test_support::RunInChild;
using vyr::audio::Buffer;

struct MisuseCase {
  const char* name;
  std::function<void(Buffer&)> body;
  const char* expectedOutput;
};

// Each body marks with "ok" the step just before the fatal one, to show that the limit itself
// is still accepted.
TEST(Buffer, MisuseAndOverflowAreFatalWithTheirTexts) {
  // 2049 zero bytes, one more than the buffer holds, so the "more than fits at once" case can pass
  // a length above capacity from real memory.
  const uint8_t bytes[2049] = {};
  const std::vector<MisuseCase> cases = {
      {"lock twice",
       [](Buffer& b) { b.Lock(); vyr::debug::PrintLine("ok"); b.Lock(); },
       "ok\nBuffer:Lock() - Buffer already locked\n"},
      {"unlock unlocked",
       [](Buffer& b) { b.Lock(); b.Unlock(); vyr::debug::PrintLine("ok"); b.Unlock(); },
       "ok\nBuffer::Unlock() - Buffer not locked\n"},
      {"add unlocked", [&](Buffer& b) { b.Add(bytes, 1); }, "Buffer::Add() - Buffer not locked\n"},
      {"get unlocked", [](Buffer& b) { b.Get(0); }, "Buffer::Get() - Buffer not locked\n"},
      {"clear unlocked", [](Buffer& b) { b.Clear(); }, "Buffer::Clear() - Buffer not locked\n"},
      {"reset unlocked", [](Buffer& b) { b.Reset(); }, "Buffer::Reset() - Buffer not locked\n"},
      {"one byte past full",
       [&](Buffer& b) { b.Lock(); b.Add(bytes, 2048); vyr::debug::PrintLine("ok"); b.Add(bytes, 1); },
       "ok\nBuffer::Add() - Not enough space\n"},
      {"more than fits at once",
       [&](Buffer& b) { b.Lock(); b.Add(bytes, 2047); vyr::debug::PrintLine("ok"); b.Add(bytes, 2049); },
       "ok\nBuffer::Add() - Not enough space\n"},
      {"get past the end",
       [](Buffer& b) { b.Lock(); b.Get(2047); vyr::debug::PrintLine("ok"); b.Get(2048); },
       "ok\nBuffer::Get() - Overflow\n"},
  };
  for (const MisuseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's misuse ends this child, so it must not run in the test's own process.
    const auto result = RunInChild([&] {
      Buffer buffer(2048);
      c.body(buffer);
    });
    EXPECT_TRUE(EndedInFailure(result.status));
    EXPECT_EQ(result.output, c.expectedOutput);
  }
}

// Adding 8 bytes of 0xAA fills bytes 0 to 7, and Reset then sets the size to 0 without touching
// them. Adding 4 bytes of 0xBB overwrites bytes 0 to 3, and Clear zeroes only those 4 used bytes.
// That leaves bytes 4 to 7 at 0xAA, and the test expects the never-written bytes 8 to 15 to be
// zero.
TEST(Buffer, ResetKeepsTheBytesAndClearZeroesOnlyTheUsedPart) {
  Buffer buffer(16);
  buffer.Lock();
  const std::vector<uint8_t> old(8, 0xAA);
  const std::vector<uint8_t> fresh(4, 0xBB);
  buffer.Add(old.data(), 8);
  buffer.Reset();
  EXPECT_EQ(buffer.GetSize(), 0u);
  buffer.Add(fresh.data(), 4);
  buffer.Clear();
  EXPECT_EQ(buffer.GetSize(), 0u);

  // Reading 16 bytes at size 0 works because Get bounds the offset by capacity, not by the used
  // size, as the "get past the end" case shows.
  const std::vector<uint8_t> data(buffer.Get(0), buffer.Get(0) + 16);
  const std::vector<uint8_t> expected = {0, 0, 0, 0, 0xAA, 0xAA, 0xAA, 0xAA, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(data, expected);
}

}  // namespace
