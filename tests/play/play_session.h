#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/io/test_files.h"
#include "tests/support/desktop.h"

namespace play_test {

// The installed program as a player runs it, on an X server of its own with no window manager:
// a fresh save folder, sound recorded by SDL's disk driver, keys held with xdotool, screenshots
// of the whole screen. What the session saw (pictures, sound) is kept under the build folder's
// snapshots/play/ with the name given, for a person to look at.
class PlaySession {
 public:
  static constexpr int kScreenWidth = 1280;
  static constexpr int kScreenHeight = 720;

  // The program is the build tree's unless another (an installed one) is named.
  explicit PlaySession(std::string name, std::string program = FARROWDELL_PROGRAM);
  ~PlaySession();

  // Starts the X server and the program, with the environment entries given added to the
  // program's ("NAME=VALUE"); false when either does not come up.
  bool Start(const std::vector<std::string>& environment = {});
  // Waits until a window of the program carries a title that starts with the text; its title.
  std::string WaitForTitle(const std::string& start, double seconds);
  // Holds a key (an X key name: Return, Right, Escape, a) for the time: a key pressed and
  // released at once could fall between two of the program's polls.
  void HoldKey(const std::string& key, double seconds);
  static void Wait(double seconds);
  // "DISPLAY=:N" of the session's X server, for tools run against it.
  std::string DisplayEnvironment() const;
  // Moves the pointer to a place of the screen.
  void MovePointer(int x, int y);
  // The whole screen, kept as snapshots/play/<name>-<what>.png.
  test_support::Picture Screenshot(const std::string& what);
  // Screenshots until one shows what the condition looks for, for at most the given time; the
  // last one taken.
  test_support::Picture WaitForScreen(const std::string& what,
                                      const std::function<bool(const test_support::Picture&)>& condition,
                                      double seconds);
  // SIGTERM, then the status as waitpid gives it (-1 when the program did not end in 10 s).
  int Terminate();
  // The status as waitpid gives it once the program has ended by itself; -1 when it has not
  // within the time.
  int WaitForExit(double seconds);

  // The recorded sound, left channel, from the start; written to snapshots/play/<name>.wav.
  std::vector<int16_t> RecordedSound();
  std::string SaveFolder() const { return folder_ / "data/farrowdell"; }
  // The session's own temporary folder, for files the test puts beside it.
  const std::filesystem::path& Folder() const { return folder_.Path(); }
  std::string Output() const;
  // Crash reports the program left beside itself or in the save folder since Start.
  std::vector<std::string> NewCrashReports() const;

 private:
  std::vector<std::string> CrashReports() const;
  std::string SnapshotPath(const std::string& file) const;

  std::string name_;
  std::string programPath_;
  test_files::TempFolder folder_;
  std::unique_ptr<test_support::Xvfb> xvfb_;
  std::unique_ptr<test_support::BackgroundProcess> program_;
  std::vector<std::string> reportsBefore_;
};

}  // namespace play_test
