#pragma once

#include <string>

// The game's cartridge image as installed beside the program, and the name its copies take.
inline constexpr const char* kRomFileName = "FARROWDL_MD_1_0.BIN";
inline constexpr const char* kRomSource = "bin/FARROWDL_MD_1_0.BIN";

// Copies the installed cartridge image into the folder under its own name, replacing a file of
// that name. The copy is made whole in a temporary file beside the destination, which only then
// takes the name: a copy that fails leaves whatever was there as it was. A symbolic link under
// the name is replaced, never written through; a folder of that name is left alone. The game's
// own image is never its own destination (the chosen folder is its folder, by any path or
// link): that is refused before anything is written. False, with the reason in words for the
// player, when the copy could not be made.
bool ExportRom(const std::string& folder, std::string& reason);
