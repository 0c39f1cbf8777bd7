/*
 * A C-style interface to the FM chip covering creation, destruction, pin-level access and output
 * generation. Each public entry takes the chip's spin lock for the length of its call and hands
 * off to an unlocked helper or a Locked call. A register write takes two steps. First an address
 * write, with A0 low, latches the data pins as the register address and A1 as the part. Then a
 * data write, with A0 high and the same A1, sends the data pins to setRegister and clears the
 * latch. Reports go to stderr, filtered by the console's diagnostics when the chip has them.
 */
#include "console/sound/ym2612.h"

#include <cstdio>
#include <mutex>
#include <new>

#include "console/diagnostics.h"
#include "console/sound/fm_chip.h"

namespace {

// A chip made by the console counts its reports with the console's; any other prints them all.
bool show(ConsoleDiagnostics* diagnostics, ConsoleDiagnostic kind) {
  return diagnostics == nullptr || diagnosticShow(*diagnostics, kind);
}

void report(ConsoleDiagnostics* diagnostics, ConsoleDiagnostic kind, const char* line) {
  if (show(diagnostics, kind)) std::fputs(line, stderr);
}

ConsoleDiagnostics* diagnosticsOf(const FmChip* chip) { return chip != nullptr ? chip->diagnostics : nullptr; }

void initialise(FmChip& chip, uint32_t clock, uint32_t sampleRate) {
  // 0xFF matches no part, so a data write (whose A1 is 0 or 1 through fmWritePort) cannot match it
  // until an address write latches a part.
  chip.partLatch = 0xFF;
  chip.lfo.period = 109 << 16;  // frequency index 0
  for (int part = 0; part < 2; ++part) {
    chip.parts[part].index = part;
    for (int i = 0; i < 3; ++i) {
      FmChannel& channel = chip.parts[part].channels[i];
      channel.index = part * 3 + i;
      channel.frequencyChanged = 1;
      // chip.channels points into the parts, which is why fmRestore copies the parts in place
      // rather than replacing them.
      chip.channels[channel.index] = &channel;
      for (int n = 0; n < 4; ++n) {
        FmSlot& slot = channel.slots[n];
        slot.index = n;
        slot.attenuation = 1023;
        slot.recalculate = 1;
        slot.state = FmOff;
      }
    }
  }
  chip.clock = clock;
  chip.sampleRate = sampleRate;
  // ratio is chip samples per output sample, at 144 master clocks per chip sample. For example,
  // clock 1440000 at 10000 Hz gives 1.0, so the counts below come to 65536: one chip sample per
  // output sample in 16-fraction-bit units.
  chip.ratio = static_cast<float>(clock) / static_cast<float>(sampleRate) / 144.0f;
  fmBuildTables(chip.tables, chip.ratio);
  // The envelope generator, the LFO and the timers count chip samples, with 16 fraction bits.
  const auto chipSamplesPerOutputSample = static_cast<int32_t>(chip.ratio * 65536.0f);
  chip.eg.increment = chipSamplesPerOutputSample;
  chip.eg.period = 0x30000;
  chip.lfo.increment = chipSamplesPerOutputSample;
  chip.timerA.decrement = chipSamplesPerOutputSample;
  chip.timerB.decrement = chipSamplesPerOutputSample;
  // Both speakers, no LFO sensitivity.
  for (uint8_t part = 0; part < 2; ++part) {
    // Writes 0xC0 to registers B4 to B6 of both parts, one per channel, once the tables and
    // increments are in place.
    for (uint8_t address = 0xB4; address <= 0xB6; ++address) setRegister(&chip, part, address, 0xC0);
  }
}

int32_t setAddressPins(FmChip* chip, ConsoleDiagnostics* diagnostics, uint8_t notCS, uint8_t notRD, uint8_t notWR,
                       uint8_t a1, uint8_t a0) {
  if (chip == nullptr) {
    report(diagnostics, kDiagFmAddressPinsNoChip, "QV_YM2612_setAddressPinsCSRDWRA1A0:ym2612 is NULL\n");
    return -1;
  }
  // With !CS high the chip is not selected, so the pins are ignored and this is not an error.
  if (notCS == 1) return 0;
  // A read strobe leaves both latches as they are and only sets the readMode that getDataPins
  // requires.
  if (notCS == 0 && notRD == 0 && notWR == 1) {
    chip->readMode = 1;
    return 0;
  }
  if (notCS == 0 && notRD == 1 && notWR == 0) {
    // An address write takes the data pins as the register address and A1 as the part.
    if (a0 == 0 && a1 <= 1) {
      chip->readMode = 0;
      chip->addressLatch = chip->dataPins;
      chip->partLatch = a1;
      return 0;
    }
    // Each data write consumes the address written before it, in the same part.
    if (a0 == 1 && a1 == chip->partLatch) {
      chip->readMode = 0;
      // setRegister's result becomes the result of this call.
      const int32_t result = setRegister(chip, chip->partLatch, chip->addressLatch, chip->dataPins);
      chip->partLatch = 0xFF;
      return result;
    }
  }
  if (show(diagnostics, kDiagFmUnknownPins)) {
    std::fprintf(stderr,
                 "QV_YM2612_setAddressPinsCSRDWRA1A0:unknown combination of pins !CS:%d !RD:%d !WR:%d A1:%d A0:%d\n",
                 notCS, notRD, notWR, a1, a0);
  }
  return -1;
}

int32_t setDataPins(FmChip* chip, ConsoleDiagnostics* diagnostics, uint8_t value) {
  if (chip == nullptr) {
    report(diagnostics, kDiagFmDataPinsNoChip, "QV_YM2612_setDataPinsD07:ym2612 is NULL\n");
    return -1;
  }
  // The value waits on the pins until the next address write, data write or read uses it.
  chip->dataPins = value;
  return 0;
}

int32_t getDataPins(FmChip* chip, ConsoleDiagnostics* diagnostics, uint8_t* value) {
  if (chip == nullptr) {
    report(diagnostics, kDiagFmReadNoChip, "QV_YM2612_getDataPinsD07:ym2612 is NULL\n");
    return -1;
  }
  if (value == nullptr) {
    report(diagnostics, kDiagFmReadNoData, "QV_YM2612_getDataPinsD07:data is NULL\n");
    return -1;
  }
  // A read needs a read strobe first, and any write clears it. The status byte then carries timer
  // A's overflow in bit 0 and timer B's in bit 1.
  if (!chip->readMode) {
    report(diagnostics, kDiagFmReadNotReadMode, "QV_YM2612_getDataPinsD07:ym2612 address pins not set to read mode\n");
    return -1;
  }
  // There is no busy flag.
  *value = static_cast<uint8_t>(chip->timerAOverflow | (chip->timerBOverflow << 1));
  return 0;
}

// The chip's lock for the caller's scope; a missing chip has nothing to lock.
std::unique_lock<SpinLock> lockChip(FmChip* chip) {
  // An empty unique_lock holds nothing, so a null chip passes through to the helper, which reports
  // it.
  return chip ? std::unique_lock<SpinLock>(chip->lock) : std::unique_lock<SpinLock>();
}

}  // namespace

FmChip* QV_YM2612_create(uint32_t clock, uint32_t sampleRate) { return fmCreate(clock, sampleRate, nullptr); }

FmChip* fmCreate(uint32_t clock, uint32_t sampleRate, ConsoleDiagnostics* diagnostics) {
  // FmChip{} zeroes every field before initialise sets its own. nothrow new gives null instead of
  // throwing when memory runs out.
  FmChip* chip = new (std::nothrow) FmChip{};
  if (chip == nullptr) {
    report(diagnostics, kDiagFmCreateFailed, "QV_YM2612_create:malloc failed\n");
    return nullptr;
  }
  chip->diagnostics = diagnostics;
  initialise(*chip, clock, sampleRate);
  return chip;
}

void fmDestroy(FmChip* chip) { delete chip; }

int32_t QV_YM2612_setAddressPinsCSRDWRA1A0(FmChip* chip, uint8_t notCS, uint8_t notRD, uint8_t notWR, uint8_t a1,
                                           uint8_t a0) {
  const auto lock = lockChip(chip);
  return setAddressPins(chip, diagnosticsOf(chip), notCS, notRD, notWR, a1, a0);
}

int32_t QV_YM2612_setDataPinsD07(FmChip* chip, uint8_t value) {
  const auto lock = lockChip(chip);
  return setDataPins(chip, diagnosticsOf(chip), value);
}

int32_t QV_YM2612_getDataPinsD07(FmChip* chip, uint8_t* value) {
  const auto lock = lockChip(chip);
  return getDataPins(chip, diagnosticsOf(chip), value);
}

int32_t QV_YM2612_generateOutput(FmChip* chip, uint32_t count, int16_t* output[2]) {
  const auto lock = lockChip(chip);
  return fmGenerateOutputLocked(chip, count, output);
}

int32_t fmWritePort(FmChip* chip, ConsoleDiagnostics* diagnostics, uint8_t port, uint8_t value) {
  const auto lock = lockChip(chip);
  return fmWritePortLocked(chip, diagnostics, port, value);
}

int32_t fmReadPort(FmChip* chip, ConsoleDiagnostics* diagnostics, uint8_t port, uint8_t* value) {
  const auto lock = lockChip(chip);
  return fmReadPortLocked(chip, diagnostics, port, value);
}

// Serves callers that lock the chip themselves around several Locked calls.
SpinLock& fmLock(FmChip* chip) { return chip->lock; }

int32_t fmGenerateOutputLocked(FmChip* chip, uint32_t count, int16_t* output[2]) {
  if (chip == nullptr) {
    report(nullptr, kDiagFmOutputNoChip, "QV_YM2612_generateOutput:ym2612 is NULL\n");
    return -1;
  }
  if (output == nullptr || output[0] == nullptr || output[1] == nullptr) {
    report(chip->diagnostics, kDiagFmOutputNoBuffer, "QV_YM2612_generateOutput:output is NULL\n");
    return -1;
  }
  // The DAC sample is fixed for the whole call. Because dacEnable is 0 or all ones, dac is either
  // dacValue or 0, and channel 5's speaker masks then pass or drop it for each side.
  const int32_t dac = chip->dacValue & static_cast<int32_t>(chip->dacEnable);
  const FmChannel& dacChannel = *chip->channels[5];
  const int32_t leftDac = dac & static_cast<int32_t>(dacChannel.leftMask);
  const int32_t rightDac = dac & static_cast<int32_t>(dacChannel.rightMask);
  for (uint32_t i = 0; i < count; ++i) fmGenerateSample(*chip, leftDac, rightDac, output[0][i], output[1][i]);
  return 0;
}

int32_t fmWritePortLocked(FmChip* chip, ConsoleDiagnostics* diagnostics, uint8_t port, uint8_t value) {
  const int32_t dataResult = setDataPins(chip, diagnostics, value);
  // The data pins are set first because the address-pin write consumes them. Port bit 1 drives A1
  // and bit 0 drives A0, so port 2 latches an address for part 1 and port 3 writes its data. The
  // two results are ORed, so a -1 from either step makes the call return -1.
  const int32_t addressResult = setAddressPins(chip, diagnostics, 0, 1, 0, (port >> 1) & 1, port & 1);
  return dataResult | addressResult;
}

int32_t fmReadPortLocked(FmChip* chip, ConsoleDiagnostics* diagnostics, uint8_t port, uint8_t* value) {
  // The read strobe goes first so that getDataPins finds readMode set.
  const int32_t addressResult = setAddressPins(chip, diagnostics, 0, 0, 1, (port >> 1) & 1, port & 1);
  const int32_t dataResult = getDataPins(chip, diagnostics, value);
  return addressResult | dataResult;
}
