#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/desktop.h"

namespace app_test {

// Tests of the program's states and start-up: an X server for the whole suite (windows there get
// the keyboard focus, as on a desktop), and every case in a child process of its own, as each
// starts SDL, changes the working folder or plugs in virtual gamepads, which would otherwise
// outlast it. Sound goes to SDL's silent driver.
class OnDesktop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    xvfb_ = std::make_unique<test_support::Xvfb>(1024, 768);
    ASSERT_TRUE(xvfb_->IsRunning()) << "Xvfb did not start";
    setenv("DISPLAY", xvfb_->Display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  static void TearDownTestSuite() { xvfb_.reset(); }

  // Runs the body in a child; its failed expectations are printed there and fail the test here.
  static void InChild(const std::function<void()>& body) {
    const test_support::ChildResult child = test_support::RunInChild([&] {
      body();
      std::fflush(stdout);
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    });
    EXPECT_FALSE(test_support::EndedInFailure(child.status)) << child.output;
  }

  static std::unique_ptr<test_support::Xvfb> xvfb_;
};

inline std::unique_ptr<test_support::Xvfb> OnDesktop::xvfb_;

// Polls the condition for up to twenty seconds (a generous bound: a busy machine may take long to
// show what an idle one shows at once), running the step between polls.
inline bool WaitUntil(const std::function<bool()>& condition, const std::function<void()>& step) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Runs the step until SDL's key state, which the step's window pump brings in, shows the key as
// the test wants it (or twenty seconds have passed), then once more so that whatever reads the
// keyboard after the pump has seen it too.
inline bool StepUntilKey(SDL_Scancode scancode, bool down, const std::function<void()>& step) {
  const bool seen = WaitUntil([&] { return (SDL_GetKeyboardState(nullptr)[scancode] != 0) == down; }, step);
  step();
  return seen;
}

// Holds a key (an X key name) on the suite's X server for at least the time given and until the
// program has seen it down, running the step meanwhile, then lets it go and runs the step until
// the program has seen it up: on a busy machine a key is never let go before it was seen, and
// the next key is not pressed before this one was released.
inline void HoldKey(const std::string& key, double seconds, const std::function<void()>& step) {
  const SDL_Scancode scancode = SDL_GetScancodeFromName(key.c_str());
  ASSERT_NE(scancode, SDL_SCANCODE_UNKNOWN) << key;
  test_support::RunCommand({"xdotool", "keydown", key});
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(StepUntilKey(scancode, true, step)) << key << " was never seen down";
  test_support::RunCommand({"xdotool", "keyup", key});
  EXPECT_TRUE(StepUntilKey(scancode, false, step)) << key << " was never seen up";
}

}  // namespace app_test
