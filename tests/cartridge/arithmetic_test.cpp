// The cartridge's own 32-bit multiply, divide and block helpers, run on a 68000 (qemu-m68k -cpu
// m68000) and compared with the host's arithmetic over edge values and a spread of others.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The numbering must match the probe's switch: 0 to 4 select the helpers, and any higher value
// runs blockCheck.
enum Operation : uint32_t { kMul, kUdiv, kUmod, kDiv, kMod, kBlock };

struct Case {
  uint32_t operation, a, b;
};

// Appends v big-endian, the byte order in which the probe reads its 12-byte records.
void putBig(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift);
}

// Host reference for one case. The signed cases cast to int32_t, so division truncates toward
// zero.
uint32_t expected(const Case& c) {
  const int32_t sa = static_cast<int32_t>(c.a), sb = static_cast<int32_t>(c.b);
  switch (c.operation) {
    case kMul: return c.a * c.b;
    case kUdiv: return c.a / c.b;
    case kUmod: return c.a % c.b;
    case kDiv: return static_cast<uint32_t>(sa / sb);
    case kMod: return static_cast<uint32_t>(sa % sb);
  }
  // kBlock: the same buffer operations as the probe.
  uint8_t source[64], target[80];
  for (uint32_t i = 0; i < sizeof source; ++i) source[i] = static_cast<uint8_t>(i * 7 + 1);
  std::fill(std::begin(target), std::end(target), 0xAA);
  std::fill(target + c.a, target + c.a + c.b, 0x55);
  std::copy(source, source + c.b, target + c.a + 1);
  // The sum starts at 0 because std::copy's result is not checked here; the probe sets bit 31 when
  // memcpy returns anything but its destination.
  uint32_t sum = 0;
  for (uint8_t byte : target) sum = (sum << 3 | sum >> 29) ^ byte;
  return sum;
}

std::vector<Case> cases() {
  const uint32_t edges[] = {0,          1,          2,          3,          7,          10,         0xFFFF,
                            0x10000,    0x10001,    0x7FFFFFFF, 0x80000000, 0x80000001, 0xFFFFFFFF, 0xFFFFFFFE,
                            0x00BC614E, 0x00FF00FF, 0xFFFF0000, 0x12345678};
  std::vector<Case> list;
  auto add = [&](uint32_t a, uint32_t b) {
    list.push_back({kMul, a, b});
    // Division cases need a nonzero divisor, but the multiply is still checked.
    if (b == 0) return;
    list.push_back({kUdiv, a, b});
    list.push_back({kUmod, a, b});
    if (a == 0x80000000 && b == 0xFFFFFFFF) return;   // the one signed quotient that overflows
    list.push_back({kDiv, a, b});
    list.push_back({kMod, a, b});
  };
  for (uint32_t a : edges)
    for (uint32_t b : edges) add(a, b);
  // A fixed seed keeps the list, and so any failure, the same on every run. Shifting by 0 to 31
  // gives operands from full width down to a single bit or zero.
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < 3000; ++i) {
    uint32_t a = next(), b = next();
    add(a >> (i % 32), b >> (next() % 32));   // divisors of every width
  }
  // The furthest reach is offset 7 plus count 33, shifted one byte by the copy, which ends before
  // index 41 of the 80-byte target.
  for (uint32_t offset : {0u, 1u, 2u, 7u})
    for (uint32_t count : {0u, 1u, 2u, 3u, 16u, 33u}) list.push_back({kBlock, offset, count});
  return list;
}

TEST(CartridgeArithmetic, HelpersMatchHostArithmeticOnA68000) {
  const std::string qemu = FARROWDELL_QEMU_M68K;
  ASSERT_FALSE(qemu.empty()) << "qemu-m68k not found: run tools/setup.sh";
  const std::vector<Case> list = cases();
  std::string input;
  for (const Case& c : list) {
    putBig(input, c.operation);
    putBig(input, c.a);
    putBig(input, c.b);
  }
  // A folder named by process id keeps concurrent runs from sharing files.
  const auto dir = std::filesystem::temp_directory_path() / ("cart_arith_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "in", std::ios::binary) << input;
  const std::string command = qemu + " -cpu m68000 " + FARROWDELL_ARITHMETIC_PROBE + " < " + (dir / "in").string() +
                              " > " + (dir / "out").string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream out(dir / "out", std::ios::binary);
  std::string results((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(dir);
  // There are four bytes per case; fewer mean the probe stopped before the end of its input.
  ASSERT_EQ(results.size(), list.size() * 4);
  static const char* const names[] = {"mul", "udiv", "umod", "div", "mod", "block"};
  int failures = 0;
  // At most ten mismatches are reported, so a broken helper does not flood the log.
  for (size_t i = 0; i < list.size() && failures < 10; ++i) {
    uint32_t got = 0;
    for (int k = 0; k < 4; ++k) got = got << 8 | static_cast<uint8_t>(results[i * 4 + static_cast<size_t>(k)]);
    const Case& c = list[i];
    if (got != expected(c)) {
      ++failures;
      ADD_FAILURE() << names[c.operation] << "(0x" << std::hex << c.a << ", 0x" << c.b << ") gave 0x" << got
                    << ", expected 0x" << expected(c);
    }
  }
}

}  // namespace
