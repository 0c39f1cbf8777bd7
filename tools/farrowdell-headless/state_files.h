#pragma once

#include <string>

#include "game/state_file.h"

// Saved states as files for the runner: --load-state reads one, --save-state-at writes them.

// False with a one-line reason naming the file when it cannot be read or is not a whole state.
bool ReadStateFile(const std::string& path, SavedState& state, std::string& error);
// Written beside its place and put there once complete (see OutputFile).
bool WriteStateFile(const std::string& path, const SavedState& state, std::string& error);
