/*
 * Runs the program on an X server of its own and lets a test play it. Start brings up Xvfb, then
 * the program, with a temporary folder for save data, the disk-recorded sound and the program's
 * output. The other methods send keys and pointer moves with xdotool, take root-window screenshots
 * with import, and poll until a condition or a still screen holds. Pictures and a WAV copy of the
 * sound are kept under the snapshots folder, named after the session, and crash reports found
 * before Start are remembered so only later ones count as new.
 */
#include "tests/play/play_session.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace play_test {

namespace {

namespace fs = std::filesystem;

const std::string kSnapshots = FARROWDELL_SNAPSHOTS;

// Paths of the files named farrowdell_*.dmp directly in the folder; a missing or unreadable folder
// gives an empty list, since the error_code overload reports instead of throwing.
std::vector<std::string> ReportsIn(const fs::path& folder) {
  std::vector<std::string> reports;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("farrowdell_") && name.ends_with(".dmp")) reports.push_back(entry.path().string());
  }
  return reports;
}

// Writes the low `bytes` bytes of value, least significant first, as the WAV header needs; 44100
// in four bytes is written 0x44 0xAC 0x00 0x00.
void PutLittle(std::ofstream& file, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) file.put(static_cast<char>(value >> (8 * i)));
}

}  // namespace

PlaySession::PlaySession(std::string name, std::string program)
    : name_(std::move(name)), programPath_(std::move(program)) {
  fs::create_directories(kSnapshots);
}

PlaySession::~PlaySession() {
  program_.reset();
  xvfb_.reset();
}

std::vector<std::string> PlaySession::CrashReports() const {
  std::vector<std::string> reports = ReportsIn(fs::path(programPath_).parent_path());
  for (const std::string& report : ReportsIn(SaveFolder())) reports.push_back(report);
  return reports;
}

bool PlaySession::Start(const std::vector<std::string>& environment) {
  xvfb_ = std::make_unique<test_support::Xvfb>(kScreenWidth, kScreenHeight);
  if (!xvfb_->IsRunning()) return false;
  // Taken once the X server is up but before the program starts, so any report the program writes
  // later is new to NewCrashReports.
  reportsBefore_ = CrashReports();
  // The save data lands under data, which SaveFolder builds on, and SDL's disk driver writes the
  // raw sound that RecordedSound reads; the caller's entries come after these.
  std::vector<std::string> entries{xvfb_->Environment(), "XDG_DATA_HOME=" + (folder_ / "data"),
                                   "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + (folder_ / "sound.raw"),
                                   "WAYLAND_DISPLAY"};
  entries.insert(entries.end(), environment.begin(), environment.end());
  program_ = std::make_unique<test_support::BackgroundProcess>(std::vector<std::string>{programPath_}, entries,
                                                               folder_ / "output.txt");
  return program_->IsRunning();
}

// Polls every 0.1 s; start is put into a regular expression unescaped, so its special characters
// act as such. Empty on timeout or once the program has ended.
std::string PlaySession::WaitForTitle(const std::string& start, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline && program_->IsRunning()) {
    const test_support::CommandResult found =
        test_support::RunCommand({"xdotool", "search", "--name", "^" + start, "getwindowname"}, {xvfb_->Environment()});
    if (found.status == 0 && !found.output.empty()) return found.output.substr(0, found.output.find('\n'));
    Wait(0.1);
  }
  return {};
}

void PlaySession::HoldKey(const std::string& key, double seconds) {
  KeyDown(key);
  Wait(seconds);
  KeyUp(key);
}

void PlaySession::KeyDown(const std::string& key) {
  test_support::RunCommand({"xdotool", "keydown", key}, {xvfb_->Environment()});
}

void PlaySession::KeyUp(const std::string& key) {
  test_support::RunCommand({"xdotool", "keyup", key}, {xvfb_->Environment()});
}

std::string PlaySession::DisplayEnvironment() const { return xvfb_->Environment(); }

void PlaySession::TapKey(const std::string& key) {
  test_support::RunCommand({"xdotool", "key", key}, {xvfb_->Environment()});
}

bool PlaySession::TapAndWaitForChange(const std::string& key, double seconds) {
  // With no still screen known yet, one is waited for first so there is something to compare the
  // tap with.
  if (still_.IsEmpty()) WaitForStillScreen("still", seconds);
  const test_support::Picture before = still_;
  TapKey(key);
  const test_support::Picture after =
      WaitForScreen("tap", [&](const test_support::Picture& p) { return p.rgb != before.rgb; }, seconds);
  WaitForStillScreen("still", seconds);
  return after.rgb != before.rgb;
}

test_support::Picture PlaySession::WaitForStillScreen(const std::string& what, double seconds) {
  test_support::Picture last = Screenshot(what);
  WaitForScreen(what, [&](const test_support::Picture& p) {
    // Still means equal to the screenshot taken just before; an empty picture never matches, so a
    // failed capture restarts the pairing.
    const bool same = !last.IsEmpty() && p.rgb == last.rgb;
    last = p;
    return same;
  }, seconds);
  still_ = last;
  return last;
}

void PlaySession::MovePointer(int x, int y) {
  test_support::RunCommand({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}, {xvfb_->Environment()});
}

void PlaySession::Wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Name first-run and file title.png give <snapshots>/first-run-title.png; the same what overwrites
// the earlier file.
std::string PlaySession::SnapshotPath(const std::string& file) const { return kSnapshots + "/" + name_ + "-" + file; }

test_support::Picture PlaySession::Screenshot(const std::string& what) {
  const std::string path = SnapshotPath(what + ".png");
  test_support::RunCommand({"import", "-window", "root", path}, {xvfb_->Environment()});
  return test_support::LoadPicture(path);
}

test_support::Picture PlaySession::WaitForScreen(const std::string& what,
                                                const std::function<bool(const test_support::Picture&)>& condition,
                                                double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  test_support::Picture picture = Screenshot(what);
  // An empty picture never meets the condition; at least one screenshot is taken even for zero
  // seconds, and the last is returned whether or not it matched.
  while (!(!picture.IsEmpty() && condition(picture)) && std::chrono::steady_clock::now() < deadline) {
    Wait(0.2);
    picture = Screenshot(what);
  }
  return picture;
}

int PlaySession::Terminate() {
  program_->Signal(SIGTERM);
  int status = 0;
  return program_->WaitForExit(30.0, status) ? status : -1;
}

int PlaySession::WaitForExit(double seconds) {
  int status = 0;
  return program_->WaitForExit(seconds, status) ? status : -1;
}

std::vector<int16_t> PlaySession::RecordedSound() {
  const std::vector<uint8_t> raw = test_files::ReadFileBytes(folder_ / "sound.raw");
  std::ofstream wav(SnapshotPath("sound.wav"), std::ios::binary);
  wav.write("RIFF", 4);
  // RIFF size counts all but its first 8 bytes: the 36 header bytes after them plus the data.
  PutLittle(wav, static_cast<uint32_t>(36 + raw.size()), 4);
  wav.write("WAVEfmt ", 8);
  PutLittle(wav, 16, 4);
  PutLittle(wav, 1, 2);  // PCM
  // Two channels of 16-bit samples at 44100 Hz, so 4 bytes a frame and 44100 × 4 bytes a second.
  PutLittle(wav, 2, 2);
  PutLittle(wav, 44100, 4);
  PutLittle(wav, 44100 * 4, 4);
  PutLittle(wav, 4, 2);
  PutLittle(wav, 16, 2);
  wav.write("data", 4);
  PutLittle(wav, static_cast<uint32_t>(raw.size()), 4);
  wav.write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size()));

  // Each 4-byte frame starts with the left sample, low byte first; a trailing partial frame is
  // dropped, so 10 bytes give 2 samples.
  std::vector<int16_t> left(raw.size() / 4);
  for (size_t i = 0; i < left.size(); ++i) left[i] = static_cast<int16_t>(raw[i * 4] | raw[i * 4 + 1] << 8);
  return left;
}

std::string PlaySession::Output() const {
  const std::vector<uint8_t> bytes = test_files::ReadFileBytes(folder_ / "output.txt");
  return {bytes.begin(), bytes.end()};
}

std::vector<std::string> PlaySession::NewCrashReports() const {
  std::vector<std::string> reports;
  for (const std::string& report : CrashReports()) {
    // Compared by path, so a report rewritten under a name already there before Start is not
    // listed.
    if (std::find(reportsBefore_.begin(), reportsBefore_.end(), report) == reportsBefore_.end()) {
      reports.push_back(report);
    }
  }
  return reports;
}

}  // namespace play_test
