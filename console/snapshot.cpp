/*
 * Turns a console into snapshot bytes and back. consoleSave writes the header with its length and
 * fingerprint zeroed, then each unit as a tag, a length patched in once the unit's bytes are
 * written, and those bytes, and finally patches the payload's length and fingerprint. consoleLoad
 * checks the header, the length and the fingerprint, then reads every unit into a Staged record
 * rather than the console, each through a reader bounded to that unit's length. Only once every
 * unit has been read and checked, and any FM chip the snapshot needs has been made, does apply
 * copy the staged state in, so a refused snapshot leaves the console unchanged.
 */
#include "console/snapshot.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "console/bus/bus_snapshot.h"
#include "console/console.h"
#include "console/m68k/m68k_snapshot.h"
#include "console/snapshot_io.h"
#include "console/sound/fm_snapshot.h"
#include "console/sound/sound_snapshot.h"
#include "console/sound/ym2612.h"
#include "console/vdp/vdp_snapshot.h"
#include "console/z80/z80_snapshot.h"

namespace {

constexpr char kMagic[8] = {'F', 'R', 'W', 'D', 'S', 'N', 'A', 'P'};
// Magic, format, cartridge fingerprint, payload length, payload fingerprint.
constexpr size_t kHeaderSize = 8 + 4 + 8 + 4 + 8;

// The units, in the order they are written and read.
enum Unit : uint32_t { kFrames, kM68k, kBus, kVdp, kZ80, kPsg, kFm, kAudio, kUnitCount };
// Four characters each; the fifth byte is the terminating null, which is never written.
constexpr char kTags[kUnitCount][5] = {"FRAM", "M68K", "BUS ", "VDP ", "Z80 ", "PSG ", "FM  ", "MIX "};

// Packs the four characters with the first in the lowest byte, so Put, writing little-endian, lays
// them out in the file in reading order.
uint32_t tagValue(Unit unit) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(kTags[unit][i]);
  return value;
}

// Everything a snapshot sets, read and checked before any of it reaches the console.
struct Staged {
  uint32_t m68kFrames = 0;
  uint32_t soundFrames = 0;
  LineLoop lineLoop;
  M68kState m68k;
  uint8_t workRam[kWorkRamSize];
  IoPorts io;
  std::vector<uint8_t> backupRam;
  VdpState vdp;
  uint64_t beam = 0;
  Z80Snapshot z80;
  Psg psg;
  // Whether the snapshot held an FM chip; fm is filled only when it did.
  bool hasFm = false;
  FmSnapshot fm;
  AudioMixState audio;
  SoundClocks clocks;
};

// Written in exactly the order framesLoad reads.
void framesSave(SnapshotWriter& out, const Console& console) {
  out.Put(console.m68kFrames);
  out.Put(console.soundFrames);
  out.Put(console.lineLoop.hintCounter);
}

// The horizontal interrupt counter is reloaded from an 8-bit register and counts down to -1.
bool framesLoad(SnapshotReader& in, Staged& staged) {
  in.Get(staged.m68kFrames);
  in.Get(staged.soundFrames);
  in.Get(staged.lineLoop.hintCounter);
  in.Check(staged.lineLoop.hintCounter >= -1 && staged.lineLoop.hintCounter <= 255, "the line counter");
  return in.Ok();
}

// A presence byte, 0 or 1, comes first. The state is copied under the chip's lock and encoded
// after the lock is released, so the lock is held only for the copy.
void fmSaveUnit(SnapshotWriter& out, Console& console) {
  FmChip* chip = audioFmChip(console);
  out.Put(static_cast<uint8_t>(chip != nullptr));
  if (chip == nullptr) return;
  FmSnapshot snapshot;
  {
    std::lock_guard lock(fmLock(chip));
    fmCapture(*chip, snapshot);
  }
  fmSave(out, snapshot);
}

bool fmLoadUnit(SnapshotReader& in, Staged& staged) {
  uint8_t hasFm = 0;
  in.Get(hasFm);
  // Any presence byte other than 0 or 1 is refused.
  in.Check(hasFm <= 1, "the FM chip's presence");
  staged.hasFm = hasFm == 1;
  // The FM state follows only when the chip was present.
  return in.Ok() && (!staged.hasFm || fmLoad(in, staged.fm));
}

void saveUnit(SnapshotWriter& out, Console& console, Unit unit) {
  switch (unit) {
    case kFrames:
      framesSave(out, console);
      break;
    case kM68k:
      m68kSave(out, console.m68k);
      break;
    case kBus:
      busSave(out, console.bus.workRam, console.io, console.backupRam.buffer);
      break;
    // The VDP state is read under its lock and the beam through its atomic, the same way apply
    // writes them.
    case kVdp: {
      std::lock_guard lock(console.vdp.lock);
      vdpSave(out, console.vdp.state, console.vdp.beam.load(std::memory_order_relaxed));
      break;
    }
    case kZ80: {
      // The Z80's state is first gathered from the core and its memory map into a separate
      // snapshot kept on the heap, then encoded.
      const auto snapshot = std::make_unique<Z80Snapshot>();
      z80Capture(console.z80, console.z80Map, *snapshot);
      z80Save(out, *snapshot);
      break;
    }
    case kPsg: {
      std::lock_guard lock(console.psg.lock);
      psgSave(out, console.psg.state);
      break;
    }
    case kFm:
      fmSaveUnit(out, console);
      break;
    case kAudio:
      audioSave(out, console.audio, console.sound.clocks);
      break;
    case kUnitCount:
      break;
  }
}

// Reads only into the staged record; the console is consulted only for its backup RAM size.
// kUnitCount is not a unit and fails.
bool loadUnit(SnapshotReader& in, const Console& console, Unit unit, Staged& staged) {
  switch (unit) {
    case kFrames: return framesLoad(in, staged);
    case kM68k: return m68kLoad(in, staged.m68k);
    case kBus:
      return busLoad(in, staged.workRam, staged.io, staged.backupRam,
                     static_cast<uint32_t>(console.backupRam.buffer.size()));
    case kVdp: return vdpLoad(in, staged.vdp, staged.beam);
    case kZ80: return z80Load(in, staged.z80);
    case kPsg: return psgLoad(in, staged.psg);
    case kFm: return fmLoadUnit(in, staged);
    case kAudio: return audioLoad(in, staged.audio, staged.clocks);
    case kUnitCount: break;
  }
  return false;
}

// The FM chip comes into being as the snapshot's did (made beforehand, as the only step that
// can fail), or goes when the snapshot's had not yet.
void applyFm(Console& console, const Staged& staged, FmChip* madeChip) {
  FmChip* chip = audioFmChip(console);
  if (!staged.hasFm) {
    console.fm.chip.store(nullptr, std::memory_order_release);
    fmDestroy(chip);
    return;
  }
  if (chip == nullptr) {
    chip = madeChip;
    console.fm.chip.store(chip, std::memory_order_release);
  }
  std::lock_guard lock(fmLock(chip));
  fmRestore(*chip, staged.fm);
}

// Nothing here can fail, so once it is called the whole state is replaced. VDP and PSG state are
// swapped under their locks, and vdpStateReplaced runs after the VDP lock is released.
void apply(Console& console, const Staged& staged, FmChip* madeChip) {
  console.m68kFrames = staged.m68kFrames;
  console.soundFrames = staged.soundFrames;
  console.lineLoop = staged.lineLoop;
  console.m68k = staged.m68k;
  std::memcpy(console.bus.workRam, staged.workRam, kWorkRamSize);
  console.io = staged.io;
  console.backupRam.buffer = staged.backupRam;
  {
    std::lock_guard lock(console.vdp.lock);
    console.vdp.state = staged.vdp;
    console.vdp.beam.store(staged.beam, std::memory_order_relaxed);
  }
  vdpStateReplaced(console);
  z80Restore(console.z80, console.z80Map, staged.z80);
  {
    std::lock_guard lock(console.psg.lock);
    console.psg.state = staged.psg;
    psgRefreshOutput(console.psg);
  }
  applyFm(console, staged, madeChip);
  console.audio = staged.audio;
  console.sound.clocks = staged.clocks;
}

uint64_t readLong(const uint8_t* bytes) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

uint32_t readWord32(const uint8_t* bytes) {
  // Bytes 1 and 2 promote to int and shift without trouble; byte 3 is widened first, since a value
  // of 0x80 or more shifted left by 24 would overflow an int.
  return static_cast<uint32_t>(bytes[0]) | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

void consoleSave(Console& console, std::vector<uint8_t>& bytes) {
  bytes.clear();
  SnapshotWriter out(bytes);
  for (const char letter : kMagic) out.Put(static_cast<uint8_t>(letter));
  out.Put(kSnapshotFormat);
  out.Put(console.cartridgeHash);
  out.Put(uint32_t{0});  // the payload's length and fingerprint, once it is written
  out.Put(uint64_t{0});
  for (uint32_t unit = 0; unit < kUnitCount; ++unit) {
    out.Put(tagValue(static_cast<Unit>(unit)));
    // Where this unit's length goes. It is patched after the unit is written and counts only the
    // unit's bytes, not the four of the length itself.
    const size_t lengthAt = bytes.size();
    out.Put(uint32_t{0});
    saveUnit(out, console, static_cast<Unit>(unit));
    const auto length = static_cast<uint32_t>(bytes.size() - lengthAt - 4);
    for (int i = 0; i < 4; ++i) bytes[lengthAt + i] = static_cast<uint8_t>(length >> (8 * i));
  }
  // Everything after the 32-byte header. The length goes at offset 20 and the fingerprint at 24,
  // after the magic (0), the format (8) and the cartridge fingerprint (12).
  const auto payloadLength = static_cast<uint32_t>(bytes.size() - kHeaderSize);
  const uint64_t fingerprint = consoleHashImage(bytes.data() + kHeaderSize, payloadLength);
  for (int i = 0; i < 4; ++i) bytes[20 + i] = static_cast<uint8_t>(payloadLength >> (8 * i));
  for (int i = 0; i < 8; ++i) bytes[24 + i] = static_cast<uint8_t>(fingerprint >> (8 * i));
}

bool consoleLoad(Console& console, const uint8_t* bytes, size_t count, std::string& error) {
  // The magic is checked before the header length, so a short file that is not a snapshot is
  // reported as not a snapshot.
  if (count < sizeof kMagic || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) {
    error = "not a snapshot of this console";
    return false;
  }
  if (count < kHeaderSize) {
    error = "snapshot cut short";
    return false;
  }
  const uint32_t format = readWord32(bytes + 8);
  if (format != kSnapshotFormat) {
    error = "snapshot of format " + std::to_string(format) + ", this console reads format " +
            std::to_string(kSnapshotFormat);
    return false;
  }
  if (readLong(bytes + 12) != console.cartridgeHash) {
    error = "snapshot of another cartridge";
    return false;
  }
  const uint32_t payloadLength = readWord32(bytes + 20);
  // count is at least kHeaderSize here, so the subtraction cannot wrap; a larger claimed length
  // means the file was cut short, a smaller one means trailing bytes.
  if (payloadLength != count - kHeaderSize) {
    error = payloadLength > count - kHeaderSize ? "snapshot cut short" : "snapshot damaged: bytes after its end";
    return false;
  }
  if (consoleHashImage(bytes + kHeaderSize, payloadLength) != readLong(bytes + 24)) {
    error = "snapshot damaged: its contents do not match their fingerprint";
    return false;
  }

  const auto staged = std::make_unique<Staged>();
  SnapshotReader payload(bytes + kHeaderSize, payloadLength);
  for (uint32_t unit = 0; unit < kUnitCount; ++unit) {
    uint32_t tag = 0;
    uint32_t length = 0;
    payload.Get(tag);
    payload.Get(length);
    // The tag's four characters, used to name the unit in messages.
    const std::string name(kTags[unit], 4);
    if (!payload.Ok() || tag != tagValue(static_cast<Unit>(unit))) {
      error = "snapshot damaged: its " + name + " part is missing";
      return false;
    }
    // A reader bounded to this unit's length, so a unit can neither read into the next one nor
    // leave bytes unnoticed; when fewer bytes remain, payload records the error instead.
    SnapshotReader in = payload.Part(length);
    if (!payload.Ok()) {
      error = "snapshot damaged: its " + name + " part runs past the end";
      return false;
    }
    // A unit must use up its part exactly: if its reader is still fine but bytes remain, the part
    // is reported as too long.
    if (!loadUnit(in, console, static_cast<Unit>(unit), *staged) || !in.AtEnd()) {
      error = "snapshot damaged: its " + name + " part: " + (in.Ok() ? std::string("too long") : in.Error());
      return false;
    }
  }
  if (!payload.AtEnd()) {
    error = "snapshot damaged: bytes after its last part";
    return false;
  }
  // The chip is made before apply because making it is the only step that can fail; a console that
  // already has one keeps it.
  FmChip* madeChip = nullptr;
  if (staged->hasFm && audioFmChip(console) == nullptr) {
    madeChip = fmCreate(kFmClock, kAudioSampleRate, &console.diagnostics);
    if (madeChip == nullptr) {
      error = "no memory for the FM chip";
      return false;
    }
  }
  apply(console, *staged, madeChip);
  return true;
}
