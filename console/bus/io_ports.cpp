#include "console/bus/io_ports.h"

#include <cstring>

#include "console/console.h"

namespace {

// Odd register addresses within the I/O area.
constexpr uint32_t kVersion = 0x01;
constexpr uint32_t kData1 = 0x03;
constexpr uint32_t kData3 = 0x07;
constexpr uint32_t kControl1 = 0x09;
constexpr uint32_t kSerialTransmit[] = {0x0F, 0x15, 0x1B};
constexpr uint32_t kSerialReceive[] = {0x11, 0x17, 0x1D};
constexpr uint32_t kSerialControl[] = {0x13, 0x19, 0x1F};

constexpr uint32_t kZ80BusRequest = 0x1100;
constexpr uint32_t kZ80BusRequestLow = 0x1101;
constexpr uint32_t kZ80Reset = 0x1200;

// Overseas console, 60 Hz, no expansion unit.
constexpr uint8_t kVersionValue = 0xA0;

bool IsOneOf(uint32_t reg, const uint32_t (&list)[3]) { return reg == list[0] || reg == list[1] || reg == list[2]; }

// The three-button controller answers on the input lines of data port 1: the lines of the byte
// that TH (bit 6) selects, low while their button is held. Output lines and bit 7 read back what
// the game wrote.
uint8_t RefreshData1(IoPorts& io) {
  uint8_t& data = io.registers[kData1];
  const bool th = (data & 0x40) != 0;
  const uint8_t lines = static_cast<uint8_t>(th ? io.controller >> 8 : io.controller);
  const uint8_t outputs = io.registers[kControl1] | 0x80;
  data = static_cast<uint8_t>(~(outputs | lines) | (data & outputs));
  return data;
}

void WriteRegister(IoPorts& io, uint32_t reg, uint8_t value) {
  uint8_t& stored = io.registers[reg];
  if (reg >= kData1 && reg <= kData3) {
    // Lines set as outputs, and bit 7, take the written bits; input lines keep their value.
    const uint8_t control = io.registers[reg + (kControl1 - kData1)];
    stored = static_cast<uint8_t>((value & (control | 0x80)) | (stored & ~control & 0x7F));
  } else if (IsOneOf(reg, kSerialControl)) {
    stored = static_cast<uint8_t>((value & 0xF0) | (stored & 0x0F));
  } else if (reg != kVersion && !IsOneOf(reg, kSerialReceive)) {
    stored = value;  // control ports and serial transmit
  }
}

}  // namespace

void ioReset(IoPorts& io) {
  std::memset(io.registers, 0, sizeof io.registers);
  io.registers[kVersion] = kVersionValue;
  for (uint32_t reg = kData1; reg <= kData3; reg += 2) io.registers[reg] = 0x7F;
  for (uint32_t reg : kSerialTransmit) io.registers[reg] = 0xFF;
}

uint8_t ioRead(Console& console, uint32_t, uint32_t, uint32_t offset) {
  if (offset < 0x20) {
    if (offset == kData1) return RefreshData1(console.io);
    return console.io.registers[(offset & 0x1E) + 1];
  }
  switch (offset) {
    case kZ80BusRequest: return z80BusRequestRead(console);
    case kZ80BusRequestLow: return 0;
    default: return 0xFF;
  }
}

void ioWrite(Console& console, uint32_t, uint32_t, uint32_t offset, uint8_t value) {
  if (offset < 0x20) {
    WriteRegister(console.io, (offset & 0x1E) + 1, value);
  } else if (offset == kZ80BusRequest) {
    z80BusRequestWrite(console, value);
  } else if (offset == kZ80Reset) {
    z80ResetWrite(console, value);
  }
}
