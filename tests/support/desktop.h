#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct CommandResult {
  int status = -1;  // the exit status; -1 when the command did not end normally
  std::string output;
};

// Runs a program (no shell) to its end and returns its exit status and standard output. Each
// environment entry "NAME=VALUE" is added to the program's environment; a bare "NAME" is removed.
CommandResult RunCommand(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});

// A program running beside the test, its standard output and error going to a file, its
// environment changed as for RunCommand. One still running when the object goes is killed and
// reaped.
class BackgroundProcess {
 public:
  BackgroundProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                    const std::string& outputPath);
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  pid_t Pid() const { return pid_; }
  bool IsRunning();
  void Signal(int signal);
  // Waits at most the given time; true, with the status as waitpid gives it, once it has ended.
  bool WaitForExit(double seconds, int& status);

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

// An X server of the test's own with one screen of the given size and no window manager, on a
// display number the server picks. DISPLAY is not changed; programs are given Environment().
class Xvfb {
 public:
  Xvfb(int width, int height);
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool IsRunning() const { return !display_.empty(); }
  // ":N".
  const std::string& Display() const { return display_; }
  // "DISPLAY=:N", for a program's environment.
  std::string Environment() const { return "DISPLAY=" + display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// A picture read from a PNG file as 8-bit RGB; empty when the file does not decode.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  bool IsEmpty() const { return width == 0 || height == 0; }
  Rgb At(int x, int y) const;
  // Average colour of a rectangle.
  Rgb Mean(int x, int y, int w, int h) const;
  // Distinct colours of a rectangle.
  size_t ColourCount(int x, int y, int w, int h) const;
};

Picture LoadPicture(const std::string& path);

}  // namespace test_support
