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
  // Holds a key (an X key name: Return, Right, Escape, a) for the time.
  void HoldKey(const std::string& key, double seconds);
  void KeyDown(const std::string& key);
  void KeyUp(const std::string& key);
  // A key pressed and let go at once, quicker than a frame: the program counts a press it was
  // told of even when the key is up again by its next frame.
  void TapKey(const std::string& key);
  // For a screen that stands still (a menu over the paused game): taps the key, waits until the
  // screen has changed from the still one before, then until it stands still again, for at most
  // the time each. False when the screen did not change within the time. A key is thus never
  // pressed before the program has answered the one before, however busy the machine.
  bool TapAndWaitForChange(const std::string& key, double seconds = 10);
  // Screenshots until two in a row are the same, for at most the given time; the last.
  test_support::Picture WaitForStillScreen(const std::string& what, double seconds);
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
  // SIGTERM, then the status as waitpid gives it (-1 when the program did not end in 30 s).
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
  // The last screen found standing still, what TapAndWaitForChange compares with.
  test_support::Picture still_;
};

}  // namespace play_test
