#pragma once

#include <string>

// The game's cartridge image as installed beside the program, and the name its copies take.
inline constexpr const char* kRomFileName = "FARROWDL_MD_1_0.BIN";
inline constexpr const char* kRomSource = "bin/FARROWDL_MD_1_0.BIN";

// Copies the installed cartridge image into the folder under its own name, replacing a file of
// that name. Whatever is there under the name is removed first without being followed, so a
// symbolic link there is replaced rather than written through; a folder of that name is left
// alone and the copy fails. False when the copy could not be made.
bool ExportRom(const std::string& folder);
