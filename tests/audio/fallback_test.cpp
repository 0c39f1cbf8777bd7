// A voice without a sound device: none at the start, or one lost in play. SDL's "disk" driver
// stands in for a device that comes and goes: its file's folder may not exist yet, and a device
// writing to /dev/full is one SDL reports disconnected at its first write.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/audio/test_stream.h"
#include "tests/io/test_files.h"
#include "tests/support/child_process.h"
#include "vyr/audio/engine_sdl2.h"
#include "vyr/audio/voice_sdl2.h"
#include "vyr/debug/debug.h"

namespace {

using std::chrono::steady_clock;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;
using vyr::audio::VoiceSDL2;

constexpr const char* kSilentNote = "; continuing without sound until a sound device opens\n";
constexpr uint8_t kDroppedByte = 0x11;
constexpr uint8_t kHeardByte = 0x22;

// The body runs in a child of its own, as each case starts SDL's audio afresh; its failed
// expectations are printed there and fail the test here.
void InChild(const std::function<void()>& body) {
  const test_support::ChildResult child = test_support::RunInChild([&] {
    body();
    std::fflush(stdout);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  });
  EXPECT_FALSE(test_support::EndedInFailure(child.status)) << child.output;
}

// A voice of its own on SDL's disk driver, which writes what it plays to the file named: a folder
// that is not there, /dev/full or a pipe nobody reads stand in for a device that fails.
struct DiskDriver {
  explicit DiskDriver(const std::string& file) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  }
};
struct DiskVoice : DiskDriver {
  explicit DiskVoice(const std::string& file) : DiskDriver(file) {}
  vyr::audio::EngineSDL2 engine;
  audio_test::TestStreamDesc desc;
  audio_test::TestSource source{desc};
  VoiceSDL2 voice{source, 1};
};

// Polls for at most ten seconds, running the step between polls.
bool Eventually(const std::function<bool()>& condition, const std::function<void()>& step = [] {}) {
  const steady_clock::time_point giveUp = steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (steady_clock::now() > giveUp) return false;
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void SubmitFilled(VoiceSDL2& voice, uint8_t byte) {
  vyr::audio::Buffer block(2048);
  block.Lock();
  block.Add(std::vector<uint8_t>(2048, byte).data(), 2048);
  block.Unlock();
  voice.SubmitBuffer(block);
}

bool Holds(const std::vector<uint8_t>& bytes, uint8_t byte) {
  return std::find(bytes.begin(), bytes.end(), byte) != bytes.end();
}

// The voice's clock read between two readings of the monotonic clock.
struct ClockReading {
  steady_clock::time_point before;
  double seconds;
  steady_clock::time_point after;
};

ClockReading ReadClock(VoiceSDL2& voice) {
  const steady_clock::time_point before = steady_clock::now();
  const double seconds = voice.GetPlaybackTime();
  return {before, seconds, steady_clock::now()};
}

// What the voice's clock ran between two readings lies within what the monotonic clock ran.
void ExpectRanAsTheMonotonicClock(const ClockReading& from, const ClockReading& to) {
  const double ran = to.seconds - from.seconds;
  EXPECT_GE(ran, std::chrono::duration<double>(to.before - from.after).count());
  EXPECT_LE(ran, std::chrono::duration<double>(to.after - from.before).count());
}

// The engine goes on silent when the driver the user chose gives no output, says so in one line,
// and leaves the user's SDL_AUDIODRIVER as it was; the voice's clock runs as with a device.
TEST(SilentStart, NoOutputDeviceMeansOneLineAndAVoiceWithoutADevice) {
  struct Case {
    const char* driver;
    const char* expectedFailure;
  };
  const Case cases[] = {
      // The file driver cannot create its output file: the device does not open.
      {"disk", "VoiceSDL2::VoiceSDL2() - SDL_OpenAudioDevice() failed with error: "},
      // No such driver: the audio subsystem does not start.
      {"no-such-driver", "EngineSDL2::EngineSDL2() - SDL_InitSubSystem() failed with -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    const auto result = test_support::RunInChild([&] {
      setenv("SDL_AUDIODRIVER", c.driver, 1);
      setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/audio.raw", 1);
      vyr::audio::EngineSDL2 engine;
      audio_test::TestStreamDesc desc;
      audio_test::TestSource source(desc);
      auto* voice = static_cast<VoiceSDL2*>(engine.CreateVoice(source, 1));
      voice->Play();
      SubmitFilled(*voice, kDroppedByte);
      const ClockReading start = ReadClock(*voice);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const ClockReading later = ReadClock(*voice);
      vyr::debug::PrintLine("device " + std::to_string(voice->GetDeviceId()) + ", queued " +
                            std::to_string(voice->GetQueuedSize()) + ", silences " +
                            std::to_string(voice->GetSilences()) + ", clock ran " +
                            (later.seconds - start.seconds >= 0.02 ? "on" : "short") + ", SDL_AUDIODRIVER " +
                            std::getenv("SDL_AUDIODRIVER"));
    });
    EXPECT_FALSE(test_support::EndedInFailure(result.status));
    const std::string expectedLast =
        std::string("device 0, queued 0, silences 1, clock ran on, SDL_AUDIODRIVER ") + c.driver + "\n";
    ASSERT_THAT(result.output, EndsWith(expectedLast));
    const std::string notice = result.output.substr(0, result.output.size() - expectedLast.size());
    EXPECT_THAT(notice, StartsWith(c.expectedFailure));
    EXPECT_THAT(notice, EndsWith(kSilentNote));
    EXPECT_EQ(std::count(notice.begin(), notice.end(), '\n'), 1);
  }
}

// A device that was missing at the start is found by a later look, every retry time: the sound
// goes on from the blocks submitted after it, none of those dropped meanwhile.
TEST(SilentStart, ADeviceThatAppearsLaterIsFoundAndPlaysOnlyWhatCameAfter) {
  InChild([] {
    test_files::TempFolder folder;
    const std::string sound = folder / "later/sound.raw";
    DiskVoice disk(sound);
    VoiceSDL2& voice = disk.voice;
    const steady_clock::time_point created = steady_clock::now();
    ASSERT_EQ(voice.GetDeviceId(), 0u);
    voice.Play();
    SubmitFilled(voice, kDroppedByte);

    // A look that finds nothing is no new silence: the player has been told.
    const auto sinceCreated = [&] { return std::chrono::duration<double>(steady_clock::now() - created).count(); };
    Eventually([&] { return sinceCreated() > VoiceSDL2::kRetrySeconds + 0.2; }, [&] { voice.Update(); });
    EXPECT_EQ(voice.GetDeviceId(), 0u);
    EXPECT_EQ(voice.GetSilences(), 1u);

    std::filesystem::create_directory(folder / "later");
    ASSERT_TRUE(Eventually([&] { return voice.GetDeviceId() != 0; }, [&] { voice.Update(); }));
    EXPECT_GE(sinceCreated(), 2 * VoiceSDL2::kRetrySeconds);
    EXPECT_EQ(voice.GetSilences(), 1u);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(voice.GetDeviceId()), SDL_AUDIO_PLAYING);
    EXPECT_EQ(voice.GetQueuedSize(), 0u);

    SubmitFilled(voice, kHeardByte);
    EXPECT_TRUE(Eventually([&] { return Holds(test_files::ReadFileBytes(sound), kHeardByte); }));
    EXPECT_FALSE(Holds(test_files::ReadFileBytes(sound), kDroppedByte));
  });
}

// SDL reports the device lost; the voice's next look leaves it, finds the next device at once and
// plays on there in the state it was in, from an empty queue, its clock unbroken: the sound never
// went, so there is nothing to tell the player.
TEST(DeviceLoss, TheNextDeviceTakesOverWithAnEmptyQueueAndTheClockUnbroken) {
  InChild([] {
    test_files::TempFolder folder;
    const std::string sound = folder / "sound.raw";
    DiskVoice disk("/dev/full");
    VoiceSDL2& voice = disk.voice;
    const SDL_AudioDeviceID first = voice.GetDeviceId();
    ASSERT_NE(first, 0u);
    voice.Play();
    SubmitFilled(voice, kDroppedByte);
    ASSERT_TRUE(Eventually([&] { return SDL_GetAudioDeviceStatus(first) == SDL_AUDIO_STOPPED; }));
    SubmitFilled(voice, kDroppedByte);
    const ClockReading beforeLoss = ReadClock(voice);

    setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);
    voice.Update();
    const ClockReading afterLoss = ReadClock(voice);
    EXPECT_EQ(voice.GetSilences(), 0u) << "the sound went on: nothing to tell";
    ASSERT_NE(voice.GetDeviceId(), 0u);
    EXPECT_EQ(voice.GetState(), vyr::audio::Voice::Playing);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(voice.GetDeviceId()), SDL_AUDIO_PLAYING);
    EXPECT_EQ(voice.GetQueuedSize(), 0u);
    ExpectRanAsTheMonotonicClock(beforeLoss, afterLoss);

    SubmitFilled(voice, kHeardByte);
    EXPECT_TRUE(Eventually([&] { return Holds(test_files::ReadFileBytes(sound), kHeardByte); }));
    EXPECT_FALSE(Holds(test_files::ReadFileBytes(sound), kDroppedByte));
    const SDL_AudioDeviceID next = voice.GetDeviceId();
    voice.Update();
    EXPECT_EQ(voice.GetDeviceId(), next) << "a working device was taken for lost";
  });
}

// Lost while the game is paused: the next device opens paused and the clock stands where it
// stood, so nothing is due and nothing is heard until the game goes on.
TEST(DeviceLoss, APausedVoiceGetsAPausedDeviceAndItsClockStandsStill) {
  InChild([] {
    test_files::TempFolder folder;
    DiskVoice disk("/dev/full");
    VoiceSDL2& voice = disk.voice;
    const SDL_AudioDeviceID first = voice.GetDeviceId();
    voice.Play();
    ASSERT_TRUE(Eventually([&] { return SDL_GetAudioDeviceStatus(first) == SDL_AUDIO_STOPPED; }));
    voice.Pause();
    const double pausedAt = voice.GetPlaybackTime();

    const std::string sound = folder / "sound.raw";
    setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);
    voice.Update();
    ASSERT_NE(voice.GetDeviceId(), 0u);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(voice.GetDeviceId()), SDL_AUDIO_PAUSED);
    EXPECT_EQ(voice.GetPlaybackTime(), pausedAt);
    const ClockReading resumed = (voice.Resume(), ReadClock(voice));
    EXPECT_EQ(SDL_GetAudioDeviceStatus(voice.GetDeviceId()), SDL_AUDIO_PLAYING);
    EXPECT_GE(resumed.seconds, pausedAt);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ExpectRanAsTheMonotonicClock(resumed, ReadClock(voice));
  });
}

// A device that stops taking samples without SDL saying a word: the file driver writing into a
// pipe nobody reads blocks once the pipe is full. Its queue no longer drains, so the voice leaves
// it (closing it waits until the pipe is gone) and takes the next device.
TEST(DeviceLoss, ADeviceWhoseQueueNoLongerDrainsIsLeftForTheNext) {
  InChild([] {
    signal(SIGPIPE, SIG_IGN);
    test_files::TempFolder folder;
    const std::string pipe = folder / "stuck";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    DiskVoice disk(pipe);
    VoiceSDL2& voice = disk.voice;
    ASSERT_NE(voice.GetDeviceId(), 0u);
    // Where the next device goes, named before the watch may look for one.
    const std::string sound = folder / "sound.raw";
    setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);
    voice.Play();
    // Far more than the pipe holds.
    for (int block = 0; block < 128; ++block) SubmitFilled(voice, kDroppedByte);

    std::atomic<bool> watching{true};
    std::thread watch([&] {
      while (watching.load()) {
        voice.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    const SDL_AudioDeviceID stuck = voice.GetDeviceId();
    const steady_clock::time_point start = steady_clock::now();
    EXPECT_TRUE(Eventually([&] { return voice.GetDeviceId() != stuck; }));
    EXPECT_GE(std::chrono::duration<double>(steady_clock::now() - start).count(), VoiceSDL2::kStallSeconds);
    close(reader);  // the stuck write fails, and the device can close
    EXPECT_TRUE(Eventually([&] { return voice.GetDeviceId() != 0; }));
    watching.store(false);
    watch.join();
    EXPECT_EQ(voice.GetSilences(), 0u);
    EXPECT_EQ(voice.GetQueuedSize(), 0u);
  });
}

}  // namespace
