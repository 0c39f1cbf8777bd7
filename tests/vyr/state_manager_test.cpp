/*
 * Tests the state stack and the application main loop through recording fakes. JournalState
 * appends each lifecycle call to a shared vector, so a test can drive StateManager with pushes,
 * pops and Update/Render iterations and then compare the whole call order at once.
 * CountingApplication records each deltaTime, counts renders and shutdowns, and stops after a
 * fixed number of updates. That lets a test check RunApplication's timing and when it skips Render
 * and Shutdown. The empty-pop case runs in a child process because it is expected to end the
 * process.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "vyr/framework/application.h"
#include "vyr/gamekit/state_manager.h"

namespace {

using vyr::gamekit::State;
using vyr::gamekit::StateManager;

// Records every call it receives into a shared journal, as "name:Operation".
class JournalState : public State {
 public:
  // The journal is borrowed and must outlive the state.
  JournalState(StateManager* manager, std::string name, std::vector<std::string>* journal)
      : State(manager, nullptr), name_(std::move(name)), journal_(journal) {}

  void Initialise() override { Note("Initialise"); }
  void Shutdown() override { Note("Shutdown"); }
  void Pause() override { Note("Pause"); }
  void Resume() override { Note("Resume"); }
  bool Update(float, vyr::input::Keyboard&, vyr::input::Mouse&, vyr::input::Gamepad&) override {
    Note("Update");
    if (onUpdate) onUpdate();
    return keepRunning;
  }
  void Render(vyr::render::Renderer&, vyr::render::Camera&, vyr::render::Viewport&) override { Note("Render"); }

  // Called inside Update, so a test can change the stack in the middle of an update.
  std::function<void()> onUpdate;
  bool keepRunning = true;

 private:
  // Entries read like "game:Update", which is the form the expected vectors spell out.
  void Note(const char* operation) { journal_->push_back(name_ + ":" + operation); }
  std::string name_;
  std::vector<std::string>* journal_;
};

// The state stack only passes these through and never touches them, so the test hands it
// references to a spare buffer.
alignas(64) unsigned char unused[64];
template <typename T>
T& Untouched() {
  return *reinterpret_cast<T*>(unused);
}
vyr::input::Keyboard& keyboard = Untouched<vyr::input::Keyboard>();
vyr::input::Mouse& mouse = Untouched<vyr::input::Mouse>();
vyr::input::Gamepad& gamepad = Untouched<vyr::input::Gamepad>();
vyr::render::Renderer& renderer = Untouched<vyr::render::Renderer>();
vyr::render::Camera& camera = Untouched<vyr::render::Camera>();
vyr::render::Viewport& viewport = Untouched<vyr::render::Viewport>();

// One iteration as these tests count it: Update on the stack, then Render.
void Iterate(StateManager& manager) {
  manager.Update(0.0f, keyboard, mouse, gamepad);
  manager.Render(renderer, camera, viewport);
}

TEST(StateManager, EmptyStackKeepsRunningAndRendersNothing) {
  StateManager manager;
  // An empty stack still reports true, so the caller keeps running.
  EXPECT_TRUE(manager.Update(0.0f, keyboard, mouse, gamepad));
  manager.Render(renderer, camera, viewport);  // nothing to render, nothing to crash
}

TEST(StateManager, StatePushedDuringUpdateIsRenderedFromTheNextIteration) {
  std::vector<std::string> journal;
  StateManager manager;
  JournalState game(&manager, "game", &journal);
  JournalState pause(&manager, "pause", &journal);
  manager.PushState(&game);
  // First iteration: game updates and pushes pause mid-update, which pauses game and initialises
  // pause, yet Render still draws only game. The second iteration updates and renders only pause.
  game.onUpdate = [&] { manager.PushState(&pause); };
  Iterate(manager);
  // Cleared so the second iteration does not push pause again.
  game.onUpdate = nullptr;
  Iterate(manager);
  EXPECT_EQ(journal, (std::vector<std::string>{"game:Initialise", "game:Update", "game:Pause", "pause:Initialise",
                                               "game:Render", "pause:Update", "pause:Render"}));
}

TEST(StateManager, PopShutsDownTopResumesUncoveredAndPoppedStateIsReusable) {
  std::vector<std::string> journal;
  StateManager manager;
  JournalState game(&manager, "game", &journal);
  JournalState pause(&manager, "pause", &journal);
  manager.PushState(&game);
  manager.PushState(&pause);
  // The pop shuts pause down and resumes game. Pushing pause again pauses game once more and
  // re-initialises pause, so a popped state can be reused.
  manager.PopState();
  manager.PushState(&pause);
  // Only the top state gets Update and Render; game, paused beneath it, gets neither.
  Iterate(manager);
  EXPECT_EQ(journal, (std::vector<std::string>{"game:Initialise", "game:Pause", "pause:Initialise", "pause:Shutdown",
                                               "game:Resume", "game:Pause", "pause:Initialise", "pause:Update",
                                               "pause:Render"}));
}

TEST(StateManager, PopOnEmptyStackIsFatal) {
  // Run in a child because popping an empty stack stops the process with the message checked
  // below.
  const test_support::ChildResult child = test_support::RunInChild([] { StateManager().PopState(); });
  EXPECT_TRUE(test_support::EndedInFailure(child.status));
  EXPECT_EQ(child.output, "StateManager::PopState() - State stack is empty\n");
}

// Records the deltaTime values and stops after a given number of updates.
class CountingApplication : public vyr::framework::Application {
 public:
  explicit CountingApplication(int updates) : Application("test"), updatesLeft_(updates) {}
  bool Initialise() override { return initialiseResult; }
  void Shutdown() override { ++shutdowns; }
  bool Update(float deltaTime) override {
    deltaTimes.push_back(deltaTime);
    // Pre-decrement: with updates = 3 the calls return true, true, false, so Update runs exactly
    // three times.
    return --updatesLeft_ > 0;
  }
  void Render() override { ++renders; }
  double GetFrameInterval() override { return frameInterval; }

  bool initialiseResult = true;
  double frameInterval = 0.0;
  std::vector<float> deltaTimes;
  int renders = 0;
  int shutdowns = 0;

 private:
  int updatesLeft_;
};

TEST(MainLoop, FirstDeltaIsZeroAndTheLastUpdateIsNotRendered) {
  CountingApplication application(3);
  vyr::framework::RunApplication(application);
  ASSERT_EQ(application.deltaTimes.size(), 3u);
  EXPECT_EQ(application.deltaTimes[0], 0.0f);
  EXPECT_GT(application.deltaTimes[1], 0.0f);
  // Three updates but two renders: the update that returns false ends the loop before its Render.
  EXPECT_EQ(application.renders, 2);
  EXPECT_EQ(application.shutdowns, 1);
}

// Each iteration lasts at least the frame interval, counted from deadline to deadline: however
// the waits fall, the iterations before the last one together take no less than their intervals.
TEST(MainLoop, TheFrameIntervalHoldsTheLoopBack) {
  CountingApplication application(6);
  application.frameInterval = 0.02;
  vyr::framework::RunApplication(application);
  ASSERT_EQ(application.deltaTimes.size(), 6u);
  float sum = 0.0f;
  for (const float deltaTime : application.deltaTimes) sum += deltaTime;
  // Five intervals of 0.02 s make 0.1 s. deltaTimes[0] is 0, so the five later deltas must cover
  // that time, with 0.1% slack for float rounding.
  EXPECT_GE(sum, 5 * 0.02f * 0.999f);
  EXPECT_EQ(application.renders, 5);
}

TEST(MainLoop, FailedInitialiseSkipsLoopAndShutdown) {
  CountingApplication application(3);
  application.initialiseResult = false;
  vyr::framework::RunApplication(application);
  // Initialise returning false means Update never runs and Shutdown is not called either.
  EXPECT_TRUE(application.deltaTimes.empty());
  EXPECT_EQ(application.shutdowns, 0);
}

}  // namespace
