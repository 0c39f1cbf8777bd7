#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "console/console.h"

// A 68000 on the console bus: a 64 KB image holding the reset and exception vectors, the program
// in work RAM. Each exception vector points at its own address in the image (handler = 0x1000 +
// vector address), so PC shows which exception was taken.
class CpuFixture : public testing::Test {
 protected:
  static constexpr uint32_t kResetStack = 0xFFFF00;
  static constexpr uint32_t kProgram = 0xFF0000;
  static constexpr uint32_t kData = 0xFF8000;
  static constexpr uint16_t kNop = 0x4E71;
  static constexpr uint32_t kImageSize = 0x10000;
  // Each handler starts with a NOP.
  static uint32_t HandlerFor(uint32_t vector) { return 0x1000 + vector; }

  // Called again by tests that run several cases: the bus and the 68000 start afresh.
  void SetUp() override {
    std::fill(image_.begin(), image_.end(), 0);
    for (uint32_t vector = 8; vector < 0x100; vector += 4) {
      PutLong(vector, HandlerFor(vector));
      PutWord(HandlerFor(vector), kNop);
    }
    PutLong(0, kResetStack);
    PutLong(4, kProgram);
    busInit(console, image_.data(), kImageSize, 1);
    cpu = M68kState{};
    m68kReset(console);
  }

  void PutWord(uint32_t offset, uint16_t value) {
    image_[offset] = static_cast<uint8_t>(value >> 8);
    image_[offset + 1] = static_cast<uint8_t>(value);
  }

  void PutLong(uint32_t offset, uint32_t value) {
    PutWord(offset, static_cast<uint16_t>(value >> 16));
    PutWord(offset + 2, static_cast<uint16_t>(value));
  }

  // Places the instruction words at PC and executes one step; returns its cost.
  uint32_t Run(const std::vector<uint16_t>& code) {
    Place(cpu.pc, code);
    return m68kStep(console);
  }

  void Place(uint32_t address, const std::vector<uint16_t>& code) {
    for (uint16_t word : code) {
      m68kWriteWord(console, address, word);
      address += 2;
    }
  }

  // The exception frame at A7: the stacked SR, then the stacked PC.
  uint16_t StackedSr() { return m68kReadWord(console, cpu.a(7)); }
  uint32_t StackedPc() { return m68kReadLong(console, cpu.a(7) + 2); }

  void EnterUserMode(uint32_t userStack) {
    cpu.savedSsp = cpu.a(7);
    cpu.a(7) = userStack;
    cpu.sr = 0x0000;
  }

  // The image lives as long as the console that reads it in place.
  std::vector<uint8_t> image_ = std::vector<uint8_t>(kImageSize, 0);
  std::unique_ptr<Console> console_ = consoleCreate(image_.data(), kImageSize);
  Console& console = *console_;
  M68kState& cpu = console.m68k;
};
