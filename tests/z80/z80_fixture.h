#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "console/bus/bus.h"
#include "console/bus/cartridge.h"
#include "console/z80/z80.h"

// The Z80 over the console's own map: a bus built around a 128 KB synthetic cartridge, a freshly
// initialised Z80 (stopped, as after start-up) and its RAM cleared.
class Z80Fixture : public testing::Test {
 protected:
  static constexpr uint32_t kImageSize = 0x20000;

  void SetUp() override {
    image_.assign(kImageSize, 0);
    for (uint32_t i = 0; i < kImageSize; ++i) image_[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    cartridgeReadHeader(image_.data(), kImageSize);
    busInit(image_.data(), kImageSize, cartridgeBankCount(kImageSize));
    z80SetMemory(z80ConsoleMemory());
    z80Init();
    LoadBank(0);
  }

  static void Load(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t byte : bytes) z80WriteByte(address++, byte);
  }

  // Nine writes to the bank register, bit 15 of the base first.
  static void LoadBank(uint32_t base) {
    for (int bit = 15; bit <= 23; ++bit) z80WriteByte(0x6000, static_cast<uint8_t>(base >> bit & 1));
  }

  // Lets the Z80 run from PC, with interrupts enabled in the given mode when mode >= 0.
  static void Start(uint16_t pc, int mode = -1) {
    z80.pc = pc;
    z80.sp = 0x1F00;
    if (mode >= 0) {
      z80.interruptMode = static_cast<uint8_t>(mode);
      z80.iff1 = 1;
      z80.iff2 = 1;
    }
    z80BusRequestWrite(0);
  }

  static void Steps(int count) {
    for (int i = 0; i < count; ++i) z80Step();
  }

  static bool AtBoundary() { return z80.prefixStage == 0 && z80.wait == 0; }

  // Steps through the instruction in progress (or the next one) until the next boundary; returns
  // the number of steps taken.
  static int RunInstruction() {
    int steps = 0;
    do {
      z80Step();
      ++steps;
    } while (!AtBoundary() && steps < 1000);
    return steps;
  }

  static uint8_t R() { return static_cast<uint8_t>(z80.ir); }
  static uint16_t StackWord() { return static_cast<uint16_t>(z80ReadByte(z80.sp) | z80ReadByte(z80.sp + 1) << 8); }

  std::vector<uint8_t> image_;
};
