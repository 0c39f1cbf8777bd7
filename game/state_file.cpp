/*
 * Turns a running console into a saved state and back. stateCapture gathers the status bytes, a
 * half-size picture, the host's watch values and the console snapshot. stateEncode lays these out
 * and ends them with a fingerprint. stateDecode checks the magic, size, format and fingerprint
 * before it reads any field. stateApply puts a decoded state into the console and the watch list,
 * and changes neither unless it succeeds.
 */
#include "game/state_file.h"

#include <cstring>

#include "console/bus/bus.h"
#include "console/console.h"
#include "console/snapshot.h"
#include "console/snapshot_io.h"
#include "console/vdp/vdp.h"

namespace {

constexpr char kMagic[8] = {'F', 'R', 'W', 'D', 'S', 'T', 'A', 'T'};
constexpr uint32_t kFingerprintBytes = 8;
// The picture is kept at half size; the largest is half the widest, tallest display.
constexpr uint32_t kMaxPictureWidth = kPictureMaxWidth / 2;
constexpr uint32_t kMaxPictureLines = kPictureMaxLines / 2;
// The save interface watches three locations; a few more leave room without opening a door.
constexpr uint32_t kMaxWatches = 16;

}  // namespace

void stateCapture(Console& console, const MemoryWatchList& watches, uint64_t savedAt, SavedState& state) {
  state.savedAt = savedAt;
  state.scene = busReadByte(console, kStatusScene);
  state.level = busReadByte(console, kStatusLevel);
  // Every second pixel of every second line: enough for a player to tell one moment from another.
  const ConsolePicture picture = vdpPicture(console);
  // Lines past the shown ones are dropped before halving: 224 lines give 112, and 225 lines also
  // give 112, the odd line lost.
  const uint32_t lines = picture.lines < kPictureShownLines ? picture.lines : kPictureShownLines;
  state.pictureWidth = picture.width / 2;
  state.pictureLines = lines / 2;
  state.picture.resize(static_cast<size_t>(state.pictureWidth) * state.pictureLines);
  for (uint32_t y = 0; y < state.pictureLines; ++y) {
    for (uint32_t x = 0; x < state.pictureWidth; ++x) {
      // The source holds kPictureMaxWidth pixels to a line whatever its own width, so row 2y
      // starts at 2y times that stride.
      state.picture[y * state.pictureWidth + x] = picture.pixels[2 * y * kPictureMaxWidth + 2 * x];
    }
  }
  state.watches.clear();
  for (const MemoryWatchList::MemoryWatch& watch : watches.GetWatches()) {
    state.watches.push_back({watch.address, static_cast<uint8_t>(watch.size), watch.lastValue});
  }
  consoleSave(console, state.snapshot);
}

void stateEncode(const SavedState& state, std::vector<uint8_t>& bytes) {
  bytes.clear();
  SnapshotWriter out(bytes);
  for (const char letter : kMagic) out.Put(static_cast<uint8_t>(letter));
  out.Put(kStateFormat);
  out.Put(state.savedAt);
  out.Put(state.scene);
  out.Put(state.level);
  out.Put(state.pictureWidth);
  out.Put(state.pictureLines);
  for (const uint32_t pixel : state.picture) out.Put(pixel);
  out.Put(static_cast<uint32_t>(state.watches.size()));
  for (const SavedState::Watch& watch : state.watches) {
    out.Put(watch.address);
    out.Put(watch.size);
    out.Put(watch.value);
  }
  out.Put(static_cast<uint32_t>(state.snapshot.size()));
  out.PutBytes(state.snapshot.data(), state.snapshot.size());
  // The fingerprint covers everything already in the buffer, magic included, which is why the
  // buffer is cleared first.
  out.Put(consoleHashImage(bytes.data(), static_cast<uint32_t>(bytes.size())));
}

bool stateDecode(const uint8_t* bytes, size_t count, SavedState& state, std::string& error) {
  if (count < sizeof kMagic || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) {
    error = "not a saved state of this game";
    return false;
  }
  if (count > kStateMaxBytes) {
    error = "saved state damaged: longer than any state";
    return false;
  }
  // Twenty bytes at least: the magic, the 4-byte format and the fingerprint. The main reader is
  // bounded to stop before the fingerprint, so no field can run into it.
  if (count < sizeof kMagic + 4 + kFingerprintBytes) {
    error = "saved state cut short";
    return false;
  }
  SnapshotReader in(bytes + sizeof kMagic, count - sizeof kMagic - kFingerprintBytes);
  uint32_t format = 0;
  in.Get(format);
  if (format != kStateFormat) {
    error = "saved state of format " + std::to_string(format) + ", this program reads format " +
            std::to_string(kStateFormat);
    return false;
  }
  SnapshotReader tail(bytes + count - kFingerprintBytes, kFingerprintBytes);
  uint64_t fingerprint = 0;
  tail.Get(fingerprint);
  // The hash covers every byte before the fingerprint, magic included, as stateEncode made it, so
  // any change is caught before a field is trusted.
  if (fingerprint != consoleHashImage(bytes, static_cast<uint32_t>(count - kFingerprintBytes))) {
    error = "saved state damaged: its contents do not match their fingerprint";
    return false;
  }

  SavedState read;
  in.Get(read.savedAt);
  in.Get(read.scene);
  in.Get(read.level);
  in.Get(read.pictureWidth);
  in.Get(read.pictureLines);
  // A failed check leaves the reader not Ok, so the picture is neither sized nor read, and the
  // later steps fall through to the error below.
  in.Check(read.pictureWidth <= kMaxPictureWidth && read.pictureLines <= kMaxPictureLines, "the picture's size");
  if (in.Ok()) {
    read.picture.resize(static_cast<size_t>(read.pictureWidth) * read.pictureLines);
    for (uint32_t& pixel : read.picture) in.Get(pixel);
  }
  uint32_t watchCount = 0;
  in.Get(watchCount);
  in.Check(watchCount <= kMaxWatches, "the watch count");
  if (in.Ok()) {
    read.watches.resize(watchCount);
    for (SavedState::Watch& watch : read.watches) {
      in.Get(watch.address);
      in.Get(watch.size);
      in.Get(watch.value);
    }
  }
  uint32_t snapshotLength = 0;
  in.Get(snapshotLength);
  SnapshotReader snapshot = in.Part(snapshotLength);
  if (in.Ok()) {
    read.snapshot.resize(snapshotLength);
    snapshot.GetBytes(read.snapshot.data(), snapshotLength);
  }
  // A reader that is still Ok but not at its end means bytes after the snapshot; otherwise the
  // reader's own error names what failed.
  if (!in.Ok() || !in.AtEnd()) {
    error = "saved state damaged: " + (in.Ok() ? std::string("bytes after its end") : in.Error());
    return false;
  }
  // The result is built in a local and moved out only here, so a failed decode leaves the caller's
  // state as it was.
  state = std::move(read);
  return true;
}

bool stateApply(const SavedState& state, Console& console, MemoryWatchList& watches, std::string& error) {
  const std::vector<MemoryWatchList::MemoryWatch>& ours = watches.GetWatches();
  if (!ours.empty()) {
    // An empty watch list accepts any state. Otherwise the count, and each address and size in
    // order, must match; the values may differ.
    bool same = ours.size() == state.watches.size();
    for (size_t i = 0; same && i < ours.size(); ++i) {
      same = ours[i].address == state.watches[i].address && ours[i].size == state.watches[i].size;
    }
    if (!same) {
      error = "saved state of another build of the program: it watches other locations of the game";
      return false;
    }
  }
  std::string reason;
  if (!consoleLoad(console, state.snapshot.data(), state.snapshot.size(), reason)) {
    error = "saved state refused: " + reason;
    return false;
  }
  // Values are set only once the console has taken the snapshot, so a refusal leaves the watches
  // untouched. The indices stay in range because the lengths matched, and nothing is set when the
  // host watches nothing.
  for (size_t i = 0; i < ours.size(); ++i) watches.SetLastValue(i, state.watches[i].value);
  return true;
}
