#pragma once

struct Console;

// Only in builds made for testing (CMake option FARROWDELL_CRASH_TEST_HOOK, never in a player's
// build): when FARROWDELL_CRASH_TEST names a thread, the program crashes there once the game
// runs, through the paths that thread really takes, so that the tests can read the crash report
// of each:
//   main             the main thread, as it polls the game's save requests in work RAM
//   68000            the 68000 emulation thread, as the game reads its I/O ports
//   sound            the sound emulation thread, as the Z80 reads its memory, once the game
//                    is at its title
//   audio            an audio thread of SDL's, in the callback of a device opened for this,
//                    once the game reads its pad
// "68000-overflow" and "sound-overflow" crash those threads by running out of stack instead.
// Called once the console is built and before its threads start.
void ArmCrashTestHook(Console& console);
