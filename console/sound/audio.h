#pragma once

// The audio sample pipeline: clocks the FM chip and the PSG, mixes them to 44,100 Hz stereo and
// queues the blocks on the host voice, whose playing time paces both emulation threads.
struct FmChip;

void audioInit();
void fmTick();
void psgTick();
void mixerTick();
void ensurePlaying();
void pauseAudio();
void resumeAudio();
double playbackSeconds();

// The FM chip: null until the sound thread's first FM sample creates it.
FmChip* audioFmChip();
