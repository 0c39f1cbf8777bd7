#include "vyr/gui/folder_picker.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

extern char** environ;

namespace vyr::gui {

namespace {

// A folder's path is far shorter; anything longer is not an answer.
constexpr size_t kMaxOutput = 65536;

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
// warnings) is of no use to the player and goes nowhere.
bool FolderPicker::Spawn(const std::vector<std::string>& arguments) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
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

void FolderPicker::ReadOutput() {
  char buffer[4096];
  ssize_t count;
  while ((count = read(output_, buffer, sizeof buffer)) > 0) {
    if (text_.size() + static_cast<size_t>(count) > kMaxOutput) {
      overflowed_ = true;
    } else {
      text_.append(buffer, static_cast<size_t>(count));
    }
  }
}

// A tool that does not know how to be attached to a window ends with an error of its own
// straight away: it is asked once more without.
bool FolderPicker::Poll(std::string& folder) {
  if (!IsRunning()) return false;
  ReadOutput();
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
  ReadOutput();
  close(output_);
  output_ = -1;
  pid_ = -1;
  const bool chosen = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const bool refused = WIFEXITED(status) && WEXITSTATUS(status) > 1;
  if (refused && attached_ && Start(tool_, 0)) return false;
  folder.clear();
  if (chosen && !overflowed_) {
    folder = text_.substr(0, text_.find('\n'));
  }
  return true;
}

void FolderPicker::Stop() {
  if (!IsRunning()) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  close(output_);
  output_ = -1;
  pid_ = -1;
}

}  // namespace vyr::gui
