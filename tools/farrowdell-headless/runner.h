#pragma once

#include <string>

#include "tools/farrowdell-headless/cartridge_file.h"
#include "tools/farrowdell-headless/input_script.h"
#include "tools/farrowdell-headless/options.h"

// Exit statuses of the runner.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;   // an output or a save could not be written
inline constexpr int kExitBadInput = 2;  // the command line, the cartridge or the input script

// Checks that every output file can be made, builds the console around the cartridge and plays it
// frame by frame as the options say: each frame one 68000 frame, then one sound frame that is
// always heard, then the save requests. Prints the bench line when asked and, last, the frames
// and hashes line. Returns the exit status, with a one-line reason when it is not 0; a run with a
// save that failed is a failure.
int RunHeadless(const HeadlessOptions& options, const CartridgeImage& cartridge, const InputScript& input,
                std::string& error);
