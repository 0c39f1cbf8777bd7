/*
 * Each clock call goes to the console's voice, so emulation time is its playing time; Sleep is a
 * plain 1 ms thread sleep.
 */
#include "host/emulation_clock.h"

#include <chrono>
#include <thread>

#include "host/console_voice.h"

void VoiceClock::EnsureRunning() { voice_.EnsurePlaying(); }
double VoiceClock::Seconds() { return voice_.PlaybackSeconds(); }
void VoiceClock::Pause() { voice_.Pause(); }
void VoiceClock::Resume() { voice_.Resume(); }
void VoiceClock::Sleep() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
