#pragma once

struct AudioMixState;
struct Psg;
struct SoundClocks;
class SnapshotReader;
class SnapshotWriter;

// The PSG's, the mixer's and the sound frame's clocks' parts of a console snapshot. A load that
// fails leaves what it read half-filled.
void psgSave(SnapshotWriter& out, const Psg& psg);
bool psgLoad(SnapshotReader& in, Psg& psg);
void audioSave(SnapshotWriter& out, const AudioMixState& mix, const SoundClocks& clocks);
bool audioLoad(SnapshotReader& in, AudioMixState& mix, SoundClocks& clocks);
