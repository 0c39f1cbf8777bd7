// A snapshot that is cut short, damaged, of another format or cartridge, or that holds a value
// the console cannot take is refused with its reason, and the console it was loaded into is left
// exactly as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "cartridge/cartridge_image.h"
#include "console/snapshot.h"
#include "console/sound/fm_chip.h"
#include "tests/value/played_console.h"

namespace {

using value_test::PlayedConsole;

// Where the header keeps its fields (see console/snapshot.cpp).
constexpr size_t kFormatAt = 8;
constexpr size_t kPayloadLengthAt = 20;
constexpr size_t kFingerprintAt = 24;
constexpr size_t kHeaderSize = 32;
constexpr size_t kFirstUnitLengthAt = kHeaderSize + 4;

void PutLittleEndian(std::vector<uint8_t>& bytes, size_t at, uint64_t value, size_t size) {
  for (size_t i = 0; i < size; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The payload's fingerprint made right again, so that the load looks further.
void Refingerprint(std::vector<uint8_t>& bytes) {
  PutLittleEndian(bytes, kFingerprintAt, consoleHashImage(bytes.data() + kHeaderSize, bytes.size() - kHeaderSize), 8);
}

class DamagedSnapshot : public testing::Test {
 protected:
  void SetUp() override {
    played_.PlayFrames(200);  // the title screen, with music: every unit has something in it
    good_ = played_.Snapshot();
    target_.PlayFrames(50);
    before_ = target_.Snapshot();
  }

  // Refused with a reason containing `reason`, the target untouched.
  void ExpectRefused(const std::vector<uint8_t>& bytes, const std::string& reason) {
    std::string error;
    EXPECT_FALSE(consoleLoad(target_.Get(), bytes.data(), bytes.size(), error));
    EXPECT_NE(error.find(reason), std::string::npos) << "\"" << error << "\" should say \"" << reason << "\"";
    EXPECT_EQ(target_.Snapshot(), before_) << error;
  }

  // A snapshot of the played console with one value changed for the time of the save.
  template <typename Value>
  std::vector<uint8_t> WithValue(Value& value, Value bad) {
    const Value kept = value;
    value = bad;
    std::vector<uint8_t> bytes = played_.Snapshot();
    value = kept;
    return bytes;
  }

  PlayedConsole played_;
  PlayedConsole target_;
  std::vector<uint8_t> good_;
  std::vector<uint8_t> before_;
};

TEST_F(DamagedSnapshot, AGoodOneLoads) {
  std::string error;
  EXPECT_TRUE(consoleLoad(target_.Get(), good_.data(), good_.size(), error)) << error;
  EXPECT_EQ(target_.Snapshot(), good_);
}

TEST_F(DamagedSnapshot, CutShortAnywhere) {
  ExpectRefused({}, "not a snapshot");
  for (size_t length : {size_t{7}, size_t{8}, size_t{31}, kHeaderSize, kHeaderSize + 5, good_.size() / 2,
                        good_.size() - 1}) {
    ExpectRefused(std::vector<uint8_t>(good_.begin(), good_.begin() + static_cast<std::ptrdiff_t>(length)),
                  length < 8 ? "not a snapshot" : "cut short");
  }
}

TEST_F(DamagedSnapshot, HeaderOfAnotherFormatOrCartridge) {
  std::vector<uint8_t> newer = good_;
  PutLittleEndian(newer, kFormatAt, kSnapshotFormat + 1, 4);
  ExpectRefused(newer, "format " + std::to_string(kSnapshotFormat + 1));

  std::vector<uint8_t> image(cartridgeImage, cartridgeImage + kCartridgeImageSize);
  image[0x200] ^= 1;
  const std::unique_ptr<Console> other = consoleCreate(image.data(), kCartridgeImageSize);
  std::vector<uint8_t> foreign;
  consoleSave(*other, foreign);
  ExpectRefused(foreign, "another cartridge");

  std::vector<uint8_t> notOurs = good_;
  notOurs[0] = 'X';
  ExpectRefused(notOurs, "not a snapshot");
}

TEST_F(DamagedSnapshot, DamagedBytesOrLengths) {
  std::vector<uint8_t> flipped = good_;
  flipped[good_.size() / 3] ^= 0x10;
  ExpectRefused(flipped, "fingerprint");

  std::vector<uint8_t> random(good_.size());
  std::mt19937 noise(7);
  for (uint8_t& byte : random) byte = static_cast<uint8_t>(noise());
  ExpectRefused(random, "not a snapshot");
  std::copy(good_.begin(), good_.begin() + kHeaderSize, random.begin());
  ExpectRefused(random, "fingerprint");
  Refingerprint(random);
  ExpectRefused(random, "damaged");

  std::vector<uint8_t> longer = good_;
  longer.push_back(0);
  ExpectRefused(longer, "bytes after");
  PutLittleEndian(longer, kPayloadLengthAt, longer.size() - kHeaderSize, 4);
  Refingerprint(longer);
  ExpectRefused(longer, "bytes after its last part");

  std::vector<uint8_t> huge = good_;
  PutLittleEndian(huge, kPayloadLengthAt, 0xFFFFFFFF, 4);
  ExpectRefused(huge, "cut short");
  huge = good_;
  PutLittleEndian(huge, kFirstUnitLengthAt, 0xFFFFFFFF, 4);
  Refingerprint(huge);
  ExpectRefused(huge, "runs past the end");
}

// Values that no run of the console can make, each of which would lead the core past a table or
// into an endless loop, in the unit that holds it.
TEST_F(DamagedSnapshot, ValuesTheConsoleCannotTake) {
  Console& console = played_.Get();
  FmChip& fm = *audioFmChip(console);
  struct Case {
    const char* part;
    std::function<std::vector<uint8_t>()> make;
  };
  const Case cases[] = {
      {"M68K", [&] { return WithValue(console.m68k.size, 3u); }},
      {"FRAM", [&] { return WithValue(console.lineLoop.hintCounter, 300); }},
      {"VDP", [&] { return WithValue(console.vdp.state.accessCode, 64u); }},
      {"Z80", [&] { return WithValue(console.z80.opcode, uint16_t{256}); }},
      {"Z80", [&] { return WithValue(console.z80.wait, -1); }},
      {"PSG", [&] { return WithValue(console.psg.state.volume[2], uint8_t{16}); }},
      {"FM", [&] { return WithValue(fm.parts[0].channels[1].algorithm, uint8_t{8}); }},
      {"FM", [&] { return WithValue(fm.parts[1].channels[0].slots[3].state, 5); }},
      {"FM", [&] { return WithValue(fm.lfo.period, 0); }},
      {"MIX", [&] { return WithValue(console.audio.mixerAccumulator, std::numeric_limits<double>::quiet_NaN()); }},
      {"MIX", [&] { return WithValue(console.sound.clocks.z80, uint64_t{15}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    ExpectRefused(c.make(), std::string("its ") + c.part);
  }
}

}  // namespace
