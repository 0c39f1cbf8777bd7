#include "app/crash_test_hook.h"

#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "vyr/debug/debug.h"
#include "vyr/debug/forced_crash.h"
#include "vyr/thread/thread.h"

namespace {

constexpr uint32_t kIoBank = 0xA1;
constexpr uint32_t kWorkRamBank = 0xFF;

bool overflow = false;
// The audio thread crashes once the game reads its pad: the emulation runs by then.
bool crashOnIoRead = false;
std::atomic<bool> gameRuns{false};
BusByteRead consoleIoByteRead;
BusWordRead consoleIoWordRead;
BusByteRead consoleRamByteRead;
BusWordRead consoleRamWordRead;
Z80Memory consoleZ80Memory;
constexpr uint32_t kSoundFramesBeforeCrash = 180;
const Console* armedConsole = nullptr;

using vyr::debug::forced_crash::CrashByWritingNowhere;
using vyr::debug::forced_crash::RecurseWithoutEnd;

void Crash() {
  if (overflow) RecurseWithoutEnd(0);
  CrashByWritingNowhere();
}

bool OnThread(const char* name) { return std::strcmp(vyr::thread::Thread::CurrentName(), name) == 0; }
bool OnMainThread() { return gettid() == getpid(); }

void OnIoRead() {
  if (!OnThread("Emulator_68K")) return;
  if (crashOnIoRead) Crash();
  gameRuns.store(true);
}

uint8_t CrashingIoByteRead(Console& console, uint32_t address, uint32_t bank, uint32_t offset) {
  OnIoRead();
  return consoleIoByteRead(console, address, bank, offset);
}

uint16_t CrashingIoWordRead(Console& console, uint32_t address) {
  OnIoRead();
  return consoleIoWordRead(console, address);
}

uint8_t CrashingRamByteRead(Console& console, uint32_t address, uint32_t bank, uint32_t offset) {
  if (OnMainThread()) Crash();
  return consoleRamByteRead(console, address, bank, offset);
}

uint16_t CrashingRamWordRead(Console& console, uint32_t address) {
  if (OnMainThread()) Crash();
  return consoleRamWordRead(console, address);
}

// The sound thread crashes once the game is at its title (after three seconds of sound), with its
// sound driver well under way rather than at its first fetch.
uint8_t CrashingZ80Read(void* context, uint16_t address) {
  if (OnThread("Emulator_Z80_PSG_FM") && armedConsole->soundFrames >= kSoundFramesBeforeCrash) Crash();
  return consoleZ80Memory.read(context, address);
}

void CrashingAudioCallback(void*, Uint8*, int) {
  if (gameRuns.load()) CrashByWritingNowhere();
}

// The callback runs on a thread of SDL's own, which no class of ours started. A recording device,
// as the output device is the game's and SDL's test drivers allow only one.
void OpenCrashingAudioDevice() {
  SDL_AudioSpec wanted{};
  wanted.freq = 44100;
  wanted.format = AUDIO_S16LSB;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = CrashingAudioCallback;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 1, &wanted, nullptr, 0);
  if (device == 0) vyr::debug::ErrorLine(std::string("ArmCrashTestHook() - no recording device: ") + SDL_GetError());
  SDL_PauseAudioDevice(device, 0);
}

}  // namespace

void ArmCrashTestHook(Console& console) {
  const char* variable = std::getenv("FARROWDELL_CRASH_TEST");
  if (variable == nullptr) return;
  std::string_view target = variable;
  overflow = target.ends_with("-overflow");
  if (overflow) target.remove_suffix(std::strlen("-overflow"));

  armedConsole = &console;
  BusTables& tables = console.bus.tables;
  if (target == "main") {
    consoleRamByteRead = std::exchange(tables.byteRead[kWorkRamBank], CrashingRamByteRead);
    consoleRamWordRead = std::exchange(tables.wordRead[kWorkRamBank], CrashingRamWordRead);
  } else if (target == "68000" || target == "audio") {
    crashOnIoRead = target == "68000";
    consoleIoByteRead = std::exchange(tables.byteRead[kIoBank], CrashingIoByteRead);
    consoleIoWordRead = std::exchange(tables.wordRead[kIoBank], CrashingIoWordRead);
    if (target == "audio") OpenCrashingAudioDevice();
  } else if (target == "sound") {
    // Every access through the hook's read, none straight into the Z80's RAM.
    consoleZ80Memory = console.z80.memory;
    console.z80.memory.read = CrashingZ80Read;
    console.z80.memory.directEnd = 0;
  } else {
    vyr::debug::ErrorLine("ArmCrashTestHook() - FARROWDELL_CRASH_TEST names no thread: " + std::string(variable));
  }
}
