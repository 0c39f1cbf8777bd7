#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "console/console.h"

// The Z80 over the console's own map: a console built around a 128 KB synthetic cartridge, its
// Z80 freshly powered on (stopped, as after start-up) and its RAM cleared.
class Z80Fixture : public testing::Test {
 protected:
  static constexpr uint32_t kImageSize = 0x20000;

  Z80Fixture() {
    for (uint32_t i = 0; i < kImageSize; ++i) image_[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
  }

  // Called again by tests that run several cases: a new console around the same image.
  void SetUp() override {
    owned_ = consoleCreate(image_.data(), kImageSize);
    LoadBank(0);
  }

  void Load(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t byte : bytes) z80WriteByte(console(), address++, byte);
  }

  // Nine writes to the bank register, bit 15 of the base first.
  void LoadBank(uint32_t base) {
    for (int bit = 15; bit <= 23; ++bit) z80WriteByte(console(), 0x6000, static_cast<uint8_t>(base >> bit & 1));
  }

  // Lets the Z80 run from PC, with interrupts enabled in the given mode when mode >= 0.
  void Start(uint16_t pc, int mode = -1) {
    z80().pc = pc;
    z80().sp = 0x1F00;
    if (mode >= 0) {
      z80().interruptMode = static_cast<uint8_t>(mode);
      z80().iff1 = 1;
      z80().iff2 = 1;
    }
    z80BusRequestWrite(console(), 0);
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i) z80Step(z80());
  }

  bool AtBoundary() { return z80().prefixStage == 0 && z80().wait == 0; }

  // Steps through the instruction in progress (or the next one) until the next boundary; returns
  // the number of steps taken.
  int RunInstruction() {
    int steps = 0;
    do {
      z80Step(z80());
      ++steps;
    } while (!AtBoundary() && steps < 1000);
    return steps;
  }

  uint8_t R() { return static_cast<uint8_t>(z80().ir); }
  uint16_t StackWord() {
    return static_cast<uint16_t>(z80ReadByte(console(), z80().sp) | z80ReadByte(console(), z80().sp + 1) << 8);
  }

  Console& console() { return *owned_; }
  Z80State& z80() { return owned_->z80; }

  std::vector<uint8_t> image_ = std::vector<uint8_t>(kImageSize);
  std::unique_ptr<Console> owned_;
};
