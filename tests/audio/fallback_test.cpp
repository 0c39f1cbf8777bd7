#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/audio/test_stream.h"
#include "tests/support/child_process.h"
#include "vyr/audio/engine_sdl2.h"
#include "vyr/audio/voice_sdl2.h"
#include "vyr/debug/debug.h"

namespace {

using testing::EndsWith;
using testing::StartsWith;

// The engine goes on silent when the driver the user chose gives no output, says so in one line,
// and leaves the user's SDL_AUDIODRIVER as it was.
TEST(SilentFallback, NoOutputDeviceMeansOneLineAndAVoiceOnTheDummyDriver) {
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
      vyr::audio::Voice* voice = engine.CreateVoice(source, 1);

      vyr::audio::Buffer block(2048);
      block.Lock();
      block.Add(std::vector<uint8_t>(2048).data(), 2048);
      block.Unlock();
      voice->SubmitBuffer(block);
      vyr::debug::PrintLine("driver " + std::string(SDL_GetCurrentAudioDriver()) + ", queued " +
                            std::to_string(voice->GetQueuedSize()) + ", SDL_AUDIODRIVER " +
                            std::getenv("SDL_AUDIODRIVER"));
    });
    EXPECT_FALSE(test_support::EndedInFailure(result.status));
    const std::string expectedLast =
        std::string("driver dummy, queued 2048, SDL_AUDIODRIVER ") + c.driver + "\n";
    ASSERT_THAT(result.output, EndsWith(expectedLast));
    const std::string notice = result.output.substr(0, result.output.size() - expectedLast.size());
    EXPECT_THAT(notice, StartsWith(c.expectedFailure));
    EXPECT_THAT(notice, EndsWith("; continuing without sound on SDL's \"dummy\" audio driver\n"));
    EXPECT_EQ(std::count(notice.begin(), notice.end(), '\n'), 1);
  }
}

}  // namespace
