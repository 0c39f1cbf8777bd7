/*
 * Starts and watches child processes for tests, and reads pictures. Exec runs in a forked child:
 * it edits that child's environment and replaces the child with the program. RunCommand runs a
 * program to its end, while BackgroundProcess keeps one running beside the test and polls it with
 * waitpid. Xvfb starts an X server and learns its display number through a pipe. Picture holds
 * tightly packed RGB bytes that LoadPicture fills from whatever SDL_image decodes, and At, Mean
 * and ColourCount index into them.
 */
#include "tests/support/desktop.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

#include "tests/support/child_process.h"

namespace test_support {

namespace {

// Replaces the calling process, so the environment edits reach only the program that runs. An
// entry with no '=' is removed, and any other entry is added or replaces the variable. If execvp
// cannot start the program, _exit(127) ends the child without running exit handlers or flushing
// the stdio buffers it copied.
[[noreturn]] void Exec(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
  for (const std::string& entry : environment) {
    if (entry.find('=') == std::string::npos) {
      unsetenv(entry.c_str());
    } else {
      putenv(const_cast<char*>(entry.c_str()));
    }
  }
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
  const ChildResult child = RunCapturingChild([&] { Exec(arguments, environment); });
  CommandResult result;
  result.output = child.output;
  // A child ended by a signal has no exit status and is reported as -1.
  result.status = WIFEXITED(child.status) ? WEXITSTATUS(child.status) : -1;
  return result;
}

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& arguments,
                                     const std::vector<std::string>& environment, const std::string& outputPath) {
  // When fork fails, pid_ is -1, and IsRunning, Signal, WaitForExit and the destructor then treat
  // the process as absent.
  pid_ = fork();
  if (pid_ == 0) {
    const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    Exec(arguments, environment);
  }
}

BackgroundProcess::~BackgroundProcess() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
}

bool BackgroundProcess::IsRunning() {
  if (pid_ <= 0 || reaped_) return false;
  // WNOHANG makes this check non-blocking. Once waitpid has returned the child, its status stays
  // in status_, and reaped_ prevents any later waitpid on a pid that may since belong to another
  // process.
  if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

void BackgroundProcess::Signal(int signal) {
  if (IsRunning()) kill(pid_, signal);
}

bool BackgroundProcess::WaitForExit(double seconds, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (IsRunning() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  status = status_;
  return reaped_;
}

// The server writes its display number to the descriptor once it accepts connections; a busy
// machine (a whole test run in parallel) can keep it from that for many seconds.
Xvfb::Xvfb(int width, int height) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(pipeEnds[0]);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    Exec({"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0",
          std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
         {});
  }
  // The parent closes its write end so that, if Xvfb exits without writing, read gets end of file
  // instead of blocking.
  close(pipeEnds[1]);
  std::string number;
  // Reads byte by byte until a newline, end of file, an error or 60 seconds with nothing to read.
  // Display ":3" arrives as "3\n".
  pollfd ready{pipeEnds[0], POLLIN, 0};
  char c;
  while (poll(&ready, 1, 60000) > 0 && read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeEnds[0]);
  if (number.empty()) {
    std::fprintf(stderr, "Xvfb gave no display within a minute\n");
    return;
  }
  display_ = ":" + number;
}

Xvfb::~Xvfb() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

Rgb Picture::At(int x, int y) const {
  // Each pixel takes three bytes and rows have no padding. In a 4-wide picture, (1, 2) starts at
  // (2 * 4 + 1) * 3 = 27.
  const size_t at = (static_cast<size_t>(y) * width + x) * 3;
  return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

Rgb Picture::Mean(int x, int y, int w, int h) const {
  long long r = 0, g = 0, b = 0;
  for (int row = y; row < y + h; ++row) {
    for (int column = x; column < x + w; ++column) {
      const Rgb pixel = At(column, row);
      r += pixel.r;
      g += pixel.g;
      b += pixel.b;
    }
  }
  const long long count = static_cast<long long>(w) * h;
  return {static_cast<int>(r / count), static_cast<int>(g / count), static_cast<int>(b / count)};
}

size_t Picture::ColourCount(int x, int y, int w, int h) const {
  std::set<uint32_t> colours;
  for (int row = y; row < y + h; ++row) {
    for (int column = x; column < x + w; ++column) {
      const Rgb pixel = At(column, row);
      // Packs each pixel into one 24-bit key with red in the high byte, so (1, 2, 3) becomes
      // 0x010203 and equal colours meet in the set.
      colours.insert(static_cast<uint32_t>(pixel.r << 16 | pixel.g << 8 | pixel.b));
    }
  }
  return colours.size();
}

Picture LoadPicture(const std::string& path) {
  Picture picture;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) return picture;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (converted == nullptr) return picture;
  picture.width = converted->w;
  picture.height = converted->h;
  picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
  // Copied row by row because a surface's pitch can be wider than width * 3.
  for (int y = 0; y < picture.height; ++y) {
    const auto* row = static_cast<const uint8_t*>(converted->pixels) + static_cast<size_t>(y) * converted->pitch;
    std::copy(row, row + picture.width * 3, picture.rgb.begin() + static_cast<size_t>(y) * picture.width * 3);
  }
  SDL_FreeSurface(converted);
  return picture;
}

}  // namespace test_support
