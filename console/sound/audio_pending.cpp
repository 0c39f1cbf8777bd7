// Placeholder sample pipeline until it lands. Deleted by the pipeline work.
#include "console/sound/audio.h"

void audioInit() {}
void fmTick() {}
void psgTick() {}
void mixerTick() {}
void ensurePlaying() {}
void pauseAudio() {}
void resumeAudio() {}
double playbackSeconds() { return 0.0; }
FmChip* audioFmChip() { return nullptr; }
