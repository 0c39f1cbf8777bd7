#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Console;

// A console as bytes, taken between frames and loaded back between frames: a console loaded
// from a snapshot goes on exactly as the one it was taken from went on (the same pictures and
// the same sound). Neither side may run meanwhile.
//
// The bytes: a header (the format's name and version, the cartridge's fingerprint, the length
// and fingerprint of what follows), then each unit in a fixed order, with its tag and length.
// Little-endian throughout. What the host keeps (the picture, the tools' records, the
// diagnostics' counts) is not in it. Every snapshot of a console has the same length once its
// FM chip exists (from its first sound frame on), so two of them can be compared byte by byte.

// The format's version; a snapshot of another version is refused, as the units' contents may
// differ.
inline constexpr uint32_t kSnapshotFormat = 1;

// Replaces the bytes with the console's snapshot (reusing their storage).
void consoleSave(Console& console, std::vector<uint8_t>& bytes);

// Checks the whole snapshot first: one that is cut short, damaged, of another format or of
// another cartridge, or that holds a value the console cannot take, is refused with a one-line
// reason and the console is left exactly as it was.
bool consoleLoad(Console& console, const uint8_t* bytes, size_t count, std::string& error);
