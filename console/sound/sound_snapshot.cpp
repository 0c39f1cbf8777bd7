#include "console/sound/sound_snapshot.h"

#include <cmath>

#include "console/snapshot_io.h"
#include "console/sound/audio.h"
#include "console/sound/psg.h"
#include "console/sound_loop.h"

void psgSave(SnapshotWriter& out, const Psg& psg) {
  out.Put(psg.period);
  out.Put(psg.counter);
  out.Put(psg.output);
  out.Put(psg.volume);
  out.Put(psg.latch);
  out.Put(psg.noiseShift);
  out.Put(psg.noisePhase);
}

// Attenuations index the volume table; outputs and the noise phase are single bits.
bool psgLoad(SnapshotReader& in, Psg& psg) {
  in.Get(psg.period);
  in.Get(psg.counter);
  in.Get(psg.output);
  in.Get(psg.volume);
  in.Get(psg.latch);
  in.Get(psg.noiseShift);
  in.Get(psg.noisePhase);
  bool fits = psg.noisePhase <= 1;
  for (int i = 0; i < 4; ++i) fits = fits && psg.volume[i] <= 15 && psg.output[i] <= 1;
  in.Check(fits, "the PSG's volumes or outputs");
  return in.Ok();
}

void audioSave(SnapshotWriter& out, const AudioMixState& mix, const SoundClocks& clocks) {
  out.Put(mix.fmCountdown);
  out.Put(mix.fmLeft);
  out.Put(mix.fmRight);
  out.Put(mix.psgDivider);
  out.Put(mix.psgLeft);
  out.Put(mix.psgRight);
  out.Put(mix.mixerAccumulator);
  out.Put(mix.blockFill);
  // The whole block, filled or not, so that every snapshot of a console has the same length.
  out.PutBytes(mix.block, kAudioBlockBytes);
  out.Put(clocks.z80);
  out.Put(clocks.fm);
  out.Put(clocks.psg);
}

// The sound frame counts ahead from these clocks by arithmetic that holds only while each is
// below its chip's period (see sound_loop.cpp); the mixer's accumulator stays below one sample's
// clocks and the block's fill on a whole sample frame.
bool audioLoad(SnapshotReader& in, AudioMixState& mix, SoundClocks& clocks) {
  in.Get(mix.fmCountdown);
  in.Get(mix.fmLeft);
  in.Get(mix.fmRight);
  in.Get(mix.psgDivider);
  in.Get(mix.psgLeft);
  in.Get(mix.psgRight);
  in.Get(mix.mixerAccumulator);
  in.Get(mix.blockFill);
  in.Check(mix.blockFill < kAudioBlockBytes && mix.blockFill % 4 == 0, "the audio block's fill");
  in.GetBytes(mix.block, kAudioBlockBytes);
  in.Get(clocks.z80);
  in.Get(clocks.fm);
  in.Get(clocks.psg);
  in.Check(mix.fmCountdown >= 0 && mix.fmCountdown < kFmTicksPerSample && mix.psgDivider >= 0 &&
               mix.psgDivider < kPsgClocksPerUpdate,
           "the sound chips' dividers");
  in.Check(std::isfinite(mix.mixerAccumulator) && mix.mixerAccumulator >= 0.0 &&
               mix.mixerAccumulator < kClocksPerOutputSample,
           "the mixer's clock");
  in.Check(clocks.z80 < kMasterClocksPerZ80Step && clocks.fm < kMasterClocksPerFmTick &&
               clocks.psg < kMasterClocksPerPsgTick,
           "the sound chips' clocks");
  return in.Ok();
}
