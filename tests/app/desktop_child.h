#pragma once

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

// Polls the condition for up to two seconds, running the step between polls.
inline bool WaitUntil(const std::function<bool()>& condition, const std::function<void()>& step) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Holds a key (an X key name) on the suite's X server for about the time given, running the step
// meanwhile, then runs it a little longer with the key let go.
inline void HoldKey(const std::string& key, double seconds, const std::function<void()>& step) {
  const auto run = [&](double forSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(forSeconds);
    while (std::chrono::steady_clock::now() < end) {
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  test_support::RunCommand({"xdotool", "keydown", key});
  run(seconds);
  test_support::RunCommand({"xdotool", "keyup", key});
  run(0.1);
}

}  // namespace app_test
