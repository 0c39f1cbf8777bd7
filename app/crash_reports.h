#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Console;

// What the program's crash reports show of the emulated console and how the player hears of them.

// Shows the console's 68000 program counter and status register, its Z80's program counter, the
// frames each side has run and the game's scene and level (from its status block in work RAM) in the
// reports of later crashes. Called once the console is built; later calls change nothing. The
// reports read these out of the crashed process, where the console is for as long as the game
// state lives: a crash after it has gone would show stale numbers.
void ShowConsoleInCrashReports(const Console& console);

// What the player is told at start-up of the reports that crashes since the last start left.
std::string CrashReportNotice(const std::vector<std::string>& reports);
