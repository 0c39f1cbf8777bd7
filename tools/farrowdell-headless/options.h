#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a headless run does, from its command line. Frames are counted from 1.
struct HeadlessOptions {
  struct Picture {
    uint32_t frame = 0;  // written once this many frames have run
    std::string path;
  };

  struct State {
    uint32_t frame = 0;  // written once this many frames have run
    std::string path;
  };

  uint32_t frames = 600;
  std::string romPath;    // empty: the cartridge built into the program
  std::string inputPath;  // empty: no button is ever held
  std::string saveDir;    // empty: the game's save requests are not served
  std::string pngPath;    // the last frame's picture
  std::vector<Picture> pictures;
  std::string wavPath;
  std::vector<State> states;
  std::string loadStatePath;  // empty: the run starts at power-on
  uint32_t runAhead = 0;      // frames looked ahead for each picture
  bool strict = false;  // hold the program to the real console's rules (strict_check.h)
  bool bench = false;
  bool help = false;
};

// Reads the arguments after the program name. False with a one-line reason for anything it does
// not understand; the options are then incomplete.
bool ParseOptions(const std::vector<std::string_view>& arguments, HeadlessOptions& options, std::string& error);

// The --help text.
std::string_view Usage();
