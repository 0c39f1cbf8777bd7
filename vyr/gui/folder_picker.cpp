#include "vyr/gui/folder_picker.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

extern char** environ;

namespace vyr::gui {

namespace {

// A folder's path is far shorter; anything longer is not an answer, and no more of it is read.
constexpr size_t kMaxOutput = 65536;
// Of an answer that is not a folder, as much as a message can show.
constexpr size_t kShownAnswer = 80;
// How long a dialog that is asked to close may take before it is killed.
constexpr std::chrono::milliseconds kStopGrace{1000};
constexpr std::chrono::milliseconds kStopPoll{10};

// How each tool is asked for a folder, and told which window it belongs to.
struct Tool {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> (*attach)(uint64_t window);
};

const Tool kTools[] = {
    {"zenity", {"--file-selection", "--directory"},
     [](uint64_t window) { return std::vector<std::string>{"--attach=" + std::to_string(window)}; }},
    {"kdialog", {"--getexistingdirectory"},
     [](uint64_t window) { return std::vector<std::string>{"--attach", std::to_string(window)}; }},
};

const Tool* ToolNamed(std::string_view path) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  for (const Tool& tool : kTools) {
    if (name == tool.name) return &tool;
  }
  return nullptr;
}

bool IsProgram(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Well-formed UTF-8 without control characters: text a path can be and a message can show.
bool IsPrintableUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 1;
    uint32_t code = lead;
    if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
    } else if (lead >= 0xE0) {
      length = lead <= 0xEF ? 3 : 0;
      code = lead & 0x0F;
    } else if (lead >= 0xC2) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0x80) {
      length = 0;
    }
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    if (code < 0x20 || code == 0x7F) return false;
    i += length;
  }
  return true;
}

// Cut between two characters, never inside one.
std::string Shortened(const std::string& text) {
  if (text.size() <= kShownAnswer) return text;
  size_t end = kShownAnswer;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + "...";
}

bool IsFolder(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

FolderPicker::~FolderPicker() { Stop(); }

std::string FolderPicker::FindTool() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  for (const Tool& tool : kTools) {
    std::string_view folders = path;
    while (!folders.empty()) {
      const size_t colon = folders.find(':');
      const std::string_view folder = folders.substr(0, colon);
      folders = colon == std::string_view::npos ? std::string_view{} : folders.substr(colon + 1);
      // An empty entry or a relative one would name a folder that depends on where the game was
      // started from: not a place to take a program from.
      if (!folder.starts_with('/')) continue;
      const std::string candidate = std::string(folder) + "/" + tool.name;
      if (IsProgram(candidate)) return candidate;
    }
  }
  return {};
}

bool FolderPicker::Start(const std::string& tool, uint64_t parentWindow) {
  const Tool* kind = ToolNamed(tool);
  if (kind == nullptr || IsRunning()) return false;
  tool_ = tool;
  parentWindow_ = parentWindow;
  std::vector<std::string> arguments{tool};
  arguments.insert(arguments.end(), kind->arguments.begin(), kind->arguments.end());
  attached_ = parentWindow != 0;
  if (attached_) {
    const std::vector<std::string> attach = kind->attach(parentWindow);
    arguments.insert(arguments.end(), attach.begin(), attach.end());
  }
  return Spawn(arguments);
}

// The dialog's answer comes on its standard output; what it says on standard error (toolkit
// warnings) is of no use to the player and goes nowhere. It starts with every signal as a new
// program has it (the game's own handlers and blocks are not its), in a process group of its
// own, which is how whatever it starts is stopped with it.
bool FolderPicker::Spawn(const std::vector<std::string>& arguments) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (failed != 0) {
    close(pipeEnds[0]);
    return false;
  }
  fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
  pid_ = pid;
  output_ = pipeEnds[0];
  text_.clear();
  overflowed_ = false;
  return true;
}

// Reads what has come, and stops reading once the text is longer than any answer can be: a
// program that prints without end cannot hold the game in this loop.
void FolderPicker::ReadOutput() {
  char buffer[4096];
  while (!overflowed_) {
    const ssize_t count = read(output_, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    text_.append(buffer, static_cast<size_t>(count));
    overflowed_ = text_.size() > kMaxOutput;
  }
}

// The dialog has ended (it is a zombie, so its number and its group's stay taken): whatever it
// left running in its group goes with it, then it is reaped.
void FolderPicker::Reap(int& status) {
  kill(-pid_, SIGKILL);
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  close(output_);
  output_ = -1;
  pid_ = -1;
}

// The answer is the first line, which must be the full path of a folder that is there.
PickedFolder FolderPicker::Answer(bool chosen) const {
  const std::string dialog = "the folder dialog (" + tool_.substr(tool_.rfind('/') + 1) + ")";
  if (overflowed_) return {{}, dialog + " printed far more than a folder's name"};
  if (!chosen) return {};
  const std::string line = text_.substr(0, text_.find('\n'));
  if (line.empty()) return {{}, dialog + " gave no folder"};
  if (!IsPrintableUtf8(line)) return {{}, dialog + " answered with text that is not a folder's name"};
  if (!line.starts_with('/') || !IsFolder(line)) {
    return {{}, dialog + " answered \"" + Shortened(line) + "\", which is not a folder"};
  }
  return {line, {}};
}

// A tool that does not know how to be attached to a window ends with an error of its own
// straight away: it is asked once more without.
bool FolderPicker::Poll(PickedFolder& picked) {
  if (!IsRunning()) return false;
  ReadOutput();
  if (overflowed_) {
    Stop();
    picked = Answer(true);
    return true;
  }
  siginfo_t ended{};
  if (waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid == 0) {
    return false;
  }
  ReadOutput();
  int status = 0;
  Reap(status);
  const bool chosen = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const bool refused = WIFEXITED(status) && WEXITSTATUS(status) > 1;
  if (refused && attached_ && Start(tool_, 0)) return false;
  picked = Answer(chosen);
  return true;
}

void FolderPicker::Stop() {
  if (!IsRunning()) return;
  kill(-pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
  siginfo_t ended{};
  while (waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kStopPoll);
  }
  int status = 0;
  Reap(status);
}

}  // namespace vyr::gui
