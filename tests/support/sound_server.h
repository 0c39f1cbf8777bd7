#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/desktop.h"

namespace test_support {

// A sound server of the test's own (PulseAudio) with one sink that plays into nothing, whose
// monitor can be recorded: a sound device a test can take away and give back while a program
// plays. Its runtime folder, socket and files are the test's own, so servers of other tests and
// of the desktop are never reached; it ends with the object.
class SoundServer {
 public:
  static constexpr const char* kSink = "farrowdell_test";

  SoundServer();
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  // False when the server did not start; Failure() then says why.
  bool IsRunning() const { return running_; }
  const std::string& Failure() const { return failure_; }
  // What a program needs in its environment to play on this server ("NAME=VALUE").
  std::vector<std::string> Environment() const;

  // The sink goes (SDL sees its device disconnected) or comes back as the default one.
  bool RemoveSink();
  bool AddSink();

  // Records what the sink plays, as 16-bit stereo at 44,100 Hz, into a WAV file until the
  // recording has the seconds asked for or the time allowed has passed; false when it did not
  // get them.
  bool Record(const std::string& wavPath, double seconds, double allowed);

 private:
  CommandResult Control(const std::vector<std::string>& arguments) const;

  std::string folder_;
  std::string socket_;
  std::unique_ptr<BackgroundProcess> server_;
  bool running_ = false;
  std::string failure_;
};

// The root-mean-square level of a WAV file's first channel as sox measures it (0 to 1); -1 when
// sox does not read the file.
double SoxLevel(const std::string& wavPath);

}  // namespace test_support
