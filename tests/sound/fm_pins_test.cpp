/*
 * Drives the FM chip through its pin-level and register interface and checks the answers: error
 * codes and stderr lines for bad calls, read mode, address and data sequencing, refused registers,
 * reset state, both timers with CSM key-on, and the DAC and output mix. Port numbers follow the
 * part*2 address and part*2+1 data layout. Each StderrCapture holds only the text printed while it
 * lives, so every case compares its own message. Timer cases count output samples, which advance
 * 1.2078693 chip samples each.
 */
#include <functional>

#include "tests/sound/fm_test_support.h"

namespace {

using namespace fm_test;

TEST(FmPins, ANullChipAnswersWithItsLine) {
  struct Case {
    std::function<int32_t()> call;
    const char* line;
  };
  // Preset so the check after the loop proves a failed read on a null chip leaves the caller's
  // byte untouched.
  uint8_t byte = 0x5A;
  int16_t sample = 0;
  // Both sides can share one variable because the call is expected to fail before writing output.
  int16_t* sides[2] = {&sample, &sample};
  // The fmWritePort case expects two lines, the data-pin message before the address-pin message,
  // so that helper reports both pin calls even after the first fails.
  const Case cases[] = {
      {[] { return QV_YM2612_setAddressPinsCSRDWRA1A0(nullptr, 0, 1, 0, 0, 0); },
       "QV_YM2612_setAddressPinsCSRDWRA1A0:ym2612 is NULL\n"},
      {[] { return QV_YM2612_setDataPinsD07(nullptr, 0x22); }, "QV_YM2612_setDataPinsD07:ym2612 is NULL\n"},
      {[&] { return QV_YM2612_getDataPinsD07(nullptr, &byte); }, "QV_YM2612_getDataPinsD07:ym2612 is NULL\n"},
      {[&] { return QV_YM2612_generateOutput(nullptr, 1, sides); }, "QV_YM2612_generateOutput:ym2612 is NULL\n"},
      {[] { return fmWritePort(nullptr, nullptr, 0, 0x22); },
       "QV_YM2612_setDataPinsD07:ym2612 is NULL\nQV_YM2612_setAddressPinsCSRDWRA1A0:ym2612 is NULL\n"},
  };
  for (const Case& c : cases) {
    StderrCapture capture;
    EXPECT_EQ(c.call(), -1);
    EXPECT_EQ(capture.text(), c.line);
  }
  EXPECT_EQ(byte, 0x5A);
}

TEST(FmPins, StatusReadsNeedReadModeAndAPlace) {
  ChipPtr chip = makeChip();
  uint8_t byte = 0x5A;
  {
    StderrCapture capture;
    // !CS 0, !RD 0, !WR 1 selects read mode with A1 and A0 low, the status port.
    EXPECT_EQ(QV_YM2612_setAddressPinsCSRDWRA1A0(chip.get(), 0, 0, 1, 0, 0), 0);
    EXPECT_EQ(QV_YM2612_getDataPinsD07(chip.get(), nullptr), -1);
    EXPECT_EQ(capture.text(), "QV_YM2612_getDataPinsD07:data is NULL\n");
  }
  EXPECT_EQ(QV_YM2612_getDataPinsD07(chip.get(), &byte), 0);
  // A fresh chip has no timer flag set, so the status byte reads zero.
  EXPECT_EQ(byte, 0x00);

  byte = 0x5A;
  // Port 0 is part I's address port; any write cycle clears the read mode set above.
  EXPECT_EQ(fmWritePort(chip.get(), nullptr, 0, 0x30), 0);  // a write cycle leaves read mode
  StderrCapture capture;
  EXPECT_EQ(QV_YM2612_getDataPinsD07(chip.get(), &byte), -1);
  EXPECT_EQ(capture.text(), "QV_YM2612_getDataPinsD07:ym2612 address pins not set to read mode\n");
  EXPECT_EQ(byte, 0x5A);
}

// An address write arms exactly one data write; a second data write to the same port is refused
// and reported with the pin levels it used.
TEST(FmPins, EachDataWriteNeedsItsOwnAddressInTheSamePart) {
  ChipPtr chip = makeChip();
  struct Case {
    uint8_t addressPort, dataPort;
    int32_t secondWrite;  // result of a second data write to the same port
    const char* line;
  };
  const Case cases[] = {
      {0, 1, -1, "QV_YM2612_setAddressPinsCSRDWRA1A0:unknown combination of pins !CS:0 !RD:1 !WR:0 A1:0 A0:1\n"},
      {2, 3, -1, "QV_YM2612_setAddressPinsCSRDWRA1A0:unknown combination of pins !CS:0 !RD:1 !WR:0 A1:1 A0:1\n"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(fmWritePort(chip.get(), nullptr, c.addressPort, 0x40), 0);
    ASSERT_EQ(fmWritePort(chip.get(), nullptr, c.dataPort, 0x10), 0);
    StderrCapture capture;
    EXPECT_EQ(fmWritePort(chip.get(), nullptr, c.dataPort, 0x20), c.secondWrite);
    EXPECT_EQ(capture.text(), c.line);
  }

  // An address in part I and data to part II's port.
  ASSERT_EQ(fmWritePort(chip.get(), nullptr, 0, 0x40), 0);
  // Saved so the refused cross-part write can be shown to leave the pending address intact.
  const uint8_t latch = chip->addressLatch;
  StderrCapture capture;
  EXPECT_EQ(fmWritePort(chip.get(), nullptr, 3, 0x10), -1);
  EXPECT_EQ(capture.text(),
            "QV_YM2612_setAddressPinsCSRDWRA1A0:unknown combination of pins !CS:0 !RD:1 !WR:0 A1:1 A0:1\n");
  EXPECT_EQ(chip->partLatch, 0);  // nothing changed: the part I write can still follow
  EXPECT_EQ(chip->addressLatch, latch);
  EXPECT_EQ(fmWritePort(chip.get(), nullptr, 1, 0x10), 0);
}

// Deselected pins (!CS 1) return 0 and do nothing; among selected ones, both strobes active,
// neither active, or an address pin above 1 are refused.
TEST(FmPins, OtherPinCombinationsAreRefused) {
  ChipPtr chip = makeChip();
  EXPECT_EQ(QV_YM2612_setAddressPinsCSRDWRA1A0(chip.get(), 1, 0, 0, 1, 1), 0);  // not selected
  struct Case {
    uint8_t cs, rd, wr, a1, a0;
    const char* line;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, "QV_YM2612_setAddressPinsCSRDWRA1A0:unknown combination of pins !CS:0 !RD:0 !WR:0 A1:0 A0:0\n"},
      {0, 1, 1, 1, 0, "QV_YM2612_setAddressPinsCSRDWRA1A0:unknown combination of pins !CS:0 !RD:1 !WR:1 A1:1 A0:0\n"},
      {0, 1, 0, 2, 0, "QV_YM2612_setAddressPinsCSRDWRA1A0:unknown combination of pins !CS:0 !RD:1 !WR:0 A1:2 A0:0\n"},
  };
  // Set before the refusals so the final check shows a refused combination does not change the
  // mode.
  QV_YM2612_setAddressPinsCSRDWRA1A0(chip.get(), 0, 0, 1, 0, 0);  // read mode survives refusals
  for (const Case& c : cases) {
    StderrCapture capture;
    EXPECT_EQ(QV_YM2612_setAddressPinsCSRDWRA1A0(chip.get(), c.cs, c.rd, c.wr, c.a1, c.a0), -1);
    EXPECT_EQ(capture.text(), c.line);
  }
  EXPECT_EQ(chip->readMode, 1);
}

TEST(FmRegisters, UnknownRegistersAreRefusedSilently) {
  ChipPtr chip = makeChip();
  struct Case {
    uint8_t part, address;
  };
  // Covers gaps in the register map, part 0's global registers (0x22, 0x28) written to part 1,
  // channel offset 3 in per-channel and per-slot ranges, and a part number of 2.
  for (Case c : {Case{0, 0x21}, Case{0, 0xB3}, Case{1, 0x28}, Case{1, 0x22}, Case{0, 0x33}, Case{0, 0x9F},
                 Case{0, 0xA3}, Case{0, 0xB7}, Case{0, 0xFF}, Case{2, 0x30}}) {
    EXPECT_EQ(setRegister(chip.get(), c.part, c.address, 0xFF), -1) << int{c.part} << " " << int{c.address};
  }
  StderrCapture capture;
  ASSERT_EQ(fmWritePort(chip.get(), nullptr, 2, 0x28), 0);
  EXPECT_EQ(fmWritePort(chip.get(), nullptr, 3, 0xF0), -1);
  EXPECT_EQ(capture.text(), "");
  EXPECT_EQ(chip->partLatch, 0xFF);  // the refused write still consumed the address
  // The refused key-on changed no slot.
  for (const FmChannel* channel : chip->channels) EXPECT_EQ(channel->slots[0].keyed, 0);
}

TEST(FmChip, StartsWithEveryChannelOnBothSpeakersAsAlgorithmZero) {
  ChipPtr chip = makeChip();
  for (const FmChannel* channel : chip->channels) {
    EXPECT_EQ(channel->leftMask, 0xFFFFFFFFu);
    EXPECT_EQ(channel->rightMask, 0xFFFFFFFFu);
    EXPECT_EQ(channel->algorithm, 0);
    // Slot attenuation starts at 1023, the silent end of the envelope.
    EXPECT_EQ(channel->slots[2].attenuation, 1023u);
  }
  // 0xFF here means no address is waiting for its data write.
  EXPECT_EQ(chip->partLatch, 0xFF);
  EXPECT_EQ(chip->eg.increment, 79158);
}

// Samples until the status byte first shows `mask`, at most `limit`.
int samplesUntilStatus(FmChip* chip, uint8_t mask, int limit) {
  // Counting from 1 makes the result the number of samples rendered before the flag first appears.
  for (int n = 1; n <= limit; ++n) {
    skip(chip, 1);
    uint8_t status = 0;
    EXPECT_EQ(fmReadPort(chip, nullptr, 0, &status), 0);
    if (status & mask) return n;
  }
  return -1;
}

TEST(FmTimers, OverflowAfterTheirPeriodInChipSamples) {
  struct Case {
    uint8_t valueRegister, value, control, statusBit;
    int samples;  // the period in chip samples divided by 1.2078693 chip samples per output sample, rounded up
  };
  // Timer A's value is 0x24 shifted left 2 plus 0x25's low bits: 0xFA gives 1000 and a period of
  // 1024 - 1000 = 24 chip samples, 24 / 1.2078693 = 19.9, so 20. Timer B counts in 16s: 200 leaves
  // 56 x 16 = 896 chip samples, 741.8 rounded up to 742.
  const Case cases[] = {
      {0x24, 0xFA, 0x05, 0x01, 20},   // timer A 1000: 24 chip samples
      {0x24, 0x00, 0x05, 0x01, 848},  // timer A 0 (with 0x25 = 0): 1024 chip samples
      {0x26, 0xFF, 0x0A, 0x02, 14},   // timer B 255: 16 chip samples
      {0x26, 0xC8, 0x0A, 0x02, 742},  // timer B 200: 896 chip samples
  };
  for (const Case& c : cases) {
    ChipPtr chip = makeChip();
    writeRegister(chip.get(), 0, c.valueRegister, c.value);
    writeRegister(chip.get(), 0, 0x27, c.control);
    EXPECT_EQ(samplesUntilStatus(chip.get(), c.statusBit, 2000), c.samples) << "register value " << int{c.value};
    uint8_t status = 0;
    EXPECT_EQ(fmReadPort(chip.get(), nullptr, 0, &status), 0);
    EXPECT_EQ(status, c.statusBit);
    // Bits 4 and 5 of 0x27 reset timer A's and B's flags; the control bits are kept so the timer
    // keeps running.
    writeRegister(chip.get(), 0, 0x27, static_cast<uint8_t>(c.control | (c.statusBit << 4)));  // clear the flag
    EXPECT_EQ(fmReadPort(chip.get(), nullptr, 0, &status), 0);
    EXPECT_EQ(status, 0x00);
  }
}

TEST(FmTimers, TimerAAt1023OverflowsInEverySample) {
  ChipPtr chip = makeChip();
  writeRegister(chip.get(), 0, 0x24, 0xFF);
  writeRegister(chip.get(), 0, 0x25, 0x03);
  // Value 1023 leaves a period of one chip sample, held as 65536; each output sample covers more
  // than one chip sample, so every sample overflows.
  EXPECT_EQ(chip->timerAPeriod, 65536);
  writeRegister(chip.get(), 0, 0x27, 0x05);
  for (int n = 0; n < 50; ++n) {
    skip(chip.get(), 1);
    EXPECT_EQ(chip->timerAOverflow, 1) << "sample " << n;
    // 0x15 keeps the timer running with its flag enabled and clears the flag for the next sample's
    // check.
    writeRegister(chip.get(), 0, 0x27, 0x15);
  }
}

TEST(FmTimers, LoadingARunningTimerDoesNotRestartIt) {
  ChipPtr chip = makeChip();
  writeRegister(chip.get(), 0, 0x24, 0x80);
  writeRegister(chip.get(), 0, 0x26, 0x80);
  writeRegister(chip.get(), 0, 0x27, 0x0F);
  skip(chip.get(), 10);
  const int32_t a = chip->timerA.counter;
  const int32_t b = chip->timerB.counter;
  EXPECT_LT(a, chip->timerAPeriod);
  writeRegister(chip.get(), 0, 0x27, 0x0F);
  EXPECT_EQ(chip->timerA.counter, a);
  EXPECT_EQ(chip->timerB.counter, b);
  // Clearing the load bits zeroes the counters; setting them again reloads each with its full
  // period, so the counters run down toward overflow.
  writeRegister(chip.get(), 0, 0x27, 0x00);  // stopping clears the counters
  EXPECT_EQ(chip->timerA.counter, 0);
  EXPECT_EQ(chip->timerB.counter, 0);
  writeRegister(chip.get(), 0, 0x27, 0x03);
  EXPECT_EQ(chip->timerA.counter, chip->timerAPeriod);
  EXPECT_EQ(chip->timerB.counter, chip->timerBPeriod);
}

TEST(FmTimers, OverflowWithoutItsEnableBitLeavesTheFlagClear) {
  ChipPtr chip = makeChip();
  writeRegister(chip.get(), 0, 0x24, 0xFF);
  writeRegister(chip.get(), 0, 0x27, 0x01);  // running, flag not enabled
  skip(chip.get(), 100);
  EXPECT_EQ(chip->timerAOverflow, 0);
}

TEST(FmTimers, CsmKeysChannelThreeOnForOneSample) {
  ChipPtr chip = makeChip();
  // Channel index 2 is the third channel, the one CSM keys.
  playSine(chip.get(), 2, 0x400, 4);
  keys(chip.get(), 2, 0x0);  // released: the CSM key-on must start the slots
  skip(chip.get(), 2000);
  EXPECT_EQ(chip->channels[2]->slots[3].state, FmOff);

  writeRegister(chip.get(), 0, 0x24, 0xFA);   // 24 chip samples: overflow at output sample 20
  // Bit 7 selects CSM; bit 0 runs timer A, and the flag stays disabled so only the key-on shows
  // the overflow.
  writeRegister(chip.get(), 0, 0x27, 0x81);   // CSM, timer A running, flag not enabled
  skip(chip.get(), 19);
  EXPECT_EQ(chip->csmKeyOn, 0);
  skip(chip.get(), 1);
  EXPECT_EQ(chip->csmKeyOn, 1);
  EXPECT_EQ(chip->channels[2]->slots[3].state, FmAttack);
  EXPECT_EQ(chip->channels[2]->slots[3].attenuation, 0u);  // attack rate 62: full level at once
  skip(chip.get(), 1);
  EXPECT_EQ(chip->csmKeyOn, 0);
  // The CSM key-on lasts one sample; with the channel's own keys off the slots then release.
  EXPECT_EQ(chip->channels[2]->slots[3].state, FmRelease);

  skip(chip.get(), 19);  // the next overflow at output sample 40; leaving CSM mode releases at once
  ASSERT_EQ(chip->csmKeyOn, 1);
  // Leaving CSM while its key-on is active releases the slots in the same write.
  writeRegister(chip.get(), 0, 0x27, 0x01);
  EXPECT_EQ(chip->csmKeyOn, 0);
  EXPECT_EQ(chip->channels[2]->slots[3].state, FmRelease);
}

TEST(FmOutput, TheDacReplacesChannelSixOnItsSides) {
  ChipPtr chip = makeChip();
  playSine(chip.get(), 5, 0x400, 4);
  writeChannel(chip.get(), 0xB4, 5, 0x80);  // channel 6 left only
  writeRegister(chip.get(), 0, 0x2A, 0xC0);
  writeRegister(chip.get(), 0, 0x2B, 0x80);
  const Stereo out = render(chip.get(), 500);
  for (size_t i = 0; i < out.left.size(); ++i) {
    // 0x2A sets the DAC byte, centred on 128 and scaled by 64: (0xC0 - 128) x 64 = 4096. Bit 7 of
    // 0x2B enables it, and channel 6's left-only pan silences the right side.
    ASSERT_EQ(out.left[i], (0xC0 - 128) * 64) << "sample " << i;
    ASSERT_EQ(out.right[i], 0) << "sample " << i;
  }

  writeRegister(chip.get(), 0, 0x2B, 0x00);  // channel 6's own tone returns
  const Stereo tone = render(chip.get(), 500);
  EXPECT_NE(tone.left, out.left);
}

TEST(FmOutput, SixChannelsAtFullPositiveOutputWrap) {
  ChipPtr chip = makeChip();
  for (int channel = 0; channel < 6; ++channel) playSine(chip.get(), channel, 0, 0);
  skip(chip.get(), 1);  // the envelopes reach full level; F-number 0 holds the phase
  for (FmChannel* channel : chip->channels) {
    for (FmSlot& slot : channel->slots) slot.phase = 256u << 16;  // the sine's peak
  }
  const Stereo out = render(chip.get(), 1);
  // The six positive peaks sum past the int16 range, so both sides show the wrapped negative
  // value.
  EXPECT_EQ(out.left[0], -16384);
  EXPECT_EQ(out.right[0], -16384);
}

}  // namespace
