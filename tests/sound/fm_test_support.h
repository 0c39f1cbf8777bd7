#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "console/sound/fm_chip.h"

namespace fm_test {

constexpr uint32_t kClock = 7670453;
constexpr uint32_t kSampleRate = 44100;

using ChipPtr = std::unique_ptr<FmChip>;

inline ChipPtr makeChip() {
  ChipPtr chip(QV_YM2612_create(kClock, kSampleRate));
  EXPECT_NE(chip, nullptr);
  return chip;
}

// One register write through the pins, as the console's bus makes it.
inline void writeRegister(FmChip* chip, int part, uint8_t address, uint8_t data) {
  const auto port = static_cast<uint8_t>(part * 2);
  ASSERT_EQ(fmWritePort(chip, nullptr, port, address), 0);
  ASSERT_EQ(fmWritePort(chip, nullptr, port + 1, data), 0) << "register 0x" << std::hex << int{address};
}

// Register address of a slot register (0x30, 0x40, ... 0x90) for a slot of a channel (0 to 5);
// registers list the slots in the order 0, 2, 1, 3.
inline uint8_t slotAddress(uint8_t base, int channel, int slot) {
  constexpr int kRegisterOffset[4] = {0, 8, 4, 12};
  return static_cast<uint8_t>(base + kRegisterOffset[slot] + channel % 3);
}

inline void writeSlot(FmChip* chip, uint8_t base, int channel, int slot, uint8_t data) {
  writeRegister(chip, channel / 3, slotAddress(base, channel, slot), data);
}

inline void writeChannel(FmChip* chip, uint8_t base, int channel, uint8_t data) {
  writeRegister(chip, channel / 3, static_cast<uint8_t>(base + channel % 3), data);
}

inline void setFrequency(FmChip* chip, int channel, int fnum, int block) {
  writeChannel(chip, 0xA4, channel, static_cast<uint8_t>((block << 3) | (fnum >> 8)));
  writeChannel(chip, 0xA0, channel, static_cast<uint8_t>(fnum & 0xFF));
}

inline void keys(FmChip* chip, int channel, uint8_t slotBits) {
  writeRegister(chip, 0, 0x28, static_cast<uint8_t>((slotBits << 4) | ((channel / 3) << 2) | (channel % 3)));
}

// A plain sine on one channel: algorithm 7 with only one slot audible, at full level at once, no
// decay, fast release. The channel is keyed on.
inline void playSine(FmChip* chip, int channel, int fnum, int block, uint8_t detuneMultiple = 0x01, int loudSlot = 3) {
  writeChannel(chip, 0xB0, channel, 0x07);
  for (int slot = 0; slot < 4; ++slot) {
    writeSlot(chip, 0x30, channel, slot, detuneMultiple);
    writeSlot(chip, 0x40, channel, slot, slot == loudSlot ? 0x00 : 0x7F);
    writeSlot(chip, 0x50, channel, slot, 0x1F);
    writeSlot(chip, 0x60, channel, slot, 0x00);
    writeSlot(chip, 0x70, channel, slot, 0x00);
    writeSlot(chip, 0x80, channel, slot, 0x0F);
  }
  setFrequency(chip, channel, fnum, block);
  keys(chip, channel, 0xF);
}

struct Stereo {
  std::vector<int16_t> left, right;
};

inline Stereo render(FmChip* chip, size_t count) {
  Stereo out{std::vector<int16_t>(count), std::vector<int16_t>(count)};
  int16_t* sides[2] = {out.left.data(), out.right.data()};
  EXPECT_EQ(QV_YM2612_generateOutput(chip, static_cast<uint32_t>(count), sides), 0);
  return out;
}

inline void skip(FmChip* chip, size_t count) { render(chip, count); }

// Everything written to standard error while it lives.
class StderrCapture {
 public:
  StderrCapture() : file_(std::tmpfile()) {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    dup2(fileno(file_), STDERR_FILENO);
  }
  ~StderrCapture() {
    restore();
    std::fclose(file_);
  }
  std::string text() {
    restore();
    std::string result;
    std::rewind(file_);
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) result.append(buffer, n);
    return result;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }
  std::FILE* file_;
  int saved_ = -1;
};

}  // namespace fm_test
