#pragma once

#include <cstdint>

// What the two sides of a run's frames cost. Each side is timed by the CPU clock of the thread
// that runs it, which counts only the time the work itself had a processor, and by the wall
// clock, which on a busy machine also counts the time other programs had it.
class BenchTimer {
 public:
  enum Side { kM68k, kSound, kSides };

  // Starts timing a side.
  void Start();
  // Adds the time since the last Start or Lap to the side that just ran, and starts timing the
  // next one.
  void Lap(Side side);
  // The "bench:" line for a run of `frames` frames.
  void Print(uint32_t frames) const;

 private:
  struct Reading {
    int64_t cpuNs = 0;
    int64_t wallNs = 0;
  };
  static Reading Now();

  Reading lapStart_;
  Reading spent_[kSides];
};
