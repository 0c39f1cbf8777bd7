/*
 * Runs a PulseAudio server private to the test and drives it from the command line. The
 * constructor makes a temporary folder, starts the server with its socket there, and waits until
 * pactl can talk to it. Control runs pactl against that socket; it serves for that check and for
 * adding and removing the sink. Record runs parec on the sink's monitor while watching the file
 * grow. The destructor stops the server and deletes the folder, and SoxLevel runs sox on a
 * recording and reads its report.
 */
#include "tests/support/sound_server.h"

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace test_support {

namespace {

namespace fs = std::filesystem;

constexpr double kStartSeconds = 10.0;
// 44,100 frames a second of two 16-bit channels gives 176,400 bytes.
constexpr int kBytesPerSecond = 44100 * 4;
constexpr int kWavHeaderBytes = 44;

std::string ReadText(const std::string& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

}  // namespace

SoundServer::SoundServer() {
  char pattern[] = "/tmp/farrowdell-sound-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern then holds the folder's name.
  if (mkdtemp(pattern) == nullptr) {
    failure_ = "no temporary folder for the sound server";
    return;
  }
  folder_ = pattern;
  socket_ = folder_ + "/native";
  // No configuration of the system's (-n): only a socket of the test's own, open to this user
  // without a cookie, and the sink. The server runs as whoever runs the test, root included.
  server_ = std::make_unique<BackgroundProcess>(
      std::vector<std::string>{"pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--system=false", "-n",
                               "--use-pid-file=false", "--disable-shm=true", "--log-target=stderr",
                               "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_,
                               std::string("--load=module-null-sink sink_name=") + kSink},
      std::vector<std::string>{"HOME=" + folder_, "XDG_RUNTIME_DIR=" + folder_, "PULSE_RUNTIME_PATH=" + folder_,
                               "XDG_CONFIG_HOME=" + folder_, "DBUS_SESSION_BUS_ADDRESS=disabled:"},
      folder_ + "/server.log");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kStartSeconds);
  // Gives up early if the server exits. The socket file existing is not enough; pactl info must
  // also succeed.
  while (server_->IsRunning() && std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    if (fs::exists(socket_, error) && Control({"pactl", "info"}).status == 0) {
      running_ = true;
      return;
    }
    Pause();
  }
  failure_ = "the sound server (pulseaudio, from tools/setup.sh) did not start: " + ReadText(folder_ + "/server.log");
}

SoundServer::~SoundServer() {
  if (server_ != nullptr) {
    server_->Signal(SIGTERM);
    int status = 0;
    server_->WaitForExit(5.0, status);
    // If the server has not ended within five seconds, the BackgroundProcess destructor kills it
    // with SIGKILL.
    server_.reset();
  }
  std::error_code error;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  if (!folder_.empty()) fs::remove_all(folder_, error);
}

std::vector<std::string> SoundServer::Environment() const {
  return {"PULSE_SERVER=unix:" + socket_, "PULSE_RUNTIME_PATH=" + folder_, "SDL_AUDIODRIVER=pulseaudio"};
}

CommandResult SoundServer::Control(const std::vector<std::string>& arguments) const {
  std::vector<std::string> environment{"PULSE_SERVER=unix:" + socket_, "HOME=" + folder_,
                                       "PULSE_RUNTIME_PATH=" + folder_};
  return RunCommand(arguments, environment);
}

bool SoundServer::RemoveSink() { return Control({"pactl", "unload-module", "module-null-sink"}).status == 0; }

bool SoundServer::AddSink() {
  return Control({"pactl", "load-module", "module-null-sink", std::string("sink_name=") + kSink}).status == 0;
}

bool SoundServer::Record(const std::string& wavPath, double seconds, double allowed) {
  BackgroundProcess recorder(
      {"parec", "-d", std::string(kSink) + ".monitor", "--format=s16le", "--rate=44100", "--channels=2",
       "--latency-msec=50", "--file-format=wav", wavPath},
      {"PULSE_SERVER=unix:" + socket_, "HOME=" + folder_, "PULSE_RUNTIME_PATH=" + folder_}, folder_ + "/parec.log");
  // Two seconds want 44 + 2 * 176,400 = 352,844 bytes before the recording counts as complete.
  const auto wanted = static_cast<std::uintmax_t>(kWavHeaderBytes + seconds * kBytesPerSecond);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(allowed);
  bool complete = false;
  // Stops when the file is big enough, parec has exited or the allowed time is over. The pause
  // comes before the first size check.
  while (!complete && recorder.IsRunning() && std::chrono::steady_clock::now() < deadline) {
    Pause();
    std::error_code error;
    complete = fs::file_size(wavPath, error) >= wanted;
  }
  // SIGTERM lets it finish the file's header.
  recorder.Signal(SIGTERM);
  int status = 0;
  recorder.WaitForExit(5.0, status);
  return complete;
}

double SoxLevel(const std::string& wavPath) {
  const std::string report = wavPath + ".stat.txt";
  // The stat effect reports on standard error, which BackgroundProcess sends to the report file.
  // -n discards the audio and remix 1 keeps only the first channel.
  BackgroundProcess sox({"sox", wavPath, "-n", "remix", "1", "stat"}, {}, report);
  int status = 0;
  // The status is as waitpid gives it, so only a normal exit with code 0 reads as 0. A timeout or
  // any other status gives -1.
  if (!sox.WaitForExit(30.0, status) || status != 0) return -1.0;
  const std::string text = ReadText(report);
  const size_t at = text.find("RMS     amplitude:");
  double level = -1.0;
  // A space in a scanf format matches any run of white space, so the single space reads past the
  // padding in sox's label. level stays -1 when the label is missing.
  if (at != std::string::npos) std::sscanf(text.c_str() + at, "RMS amplitude: %lf", &level);
  return level;
}

}  // namespace test_support
