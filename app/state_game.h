#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "console/console.h"
#include "game/frame_presentation.h"
#include "game/memory_watch_list.h"
#include "game/play_options.h"
#include "game/save_interface.h"
#include "game/settings.h"
#include "game/settings_store.h"
#include "game/state_slots.h"
#include "host/console_voice.h"
#include "host/emulation_clock.h"
#include "host/emulator_thread.h"
#include "host/picture_exchange.h"
#include "host/rate_counter.h"
#include "vyr/gamekit/state.h"
#include "vyr/gui/corner_notice.h"
#include "vyr/gui/gui.h"
#include "vyr/gui/message_box.h"
#include "vyr/render/window.h"

// The state at the bottom of the stack for the whole run: it owns the emulated console, starts
// its threads half a second after start-up, hands the player's input to its controller port in
// every update, keeps the window title showing the frame rates, serves the game's save and
// restore requests, presents its picture and opens the pause menu.
//
// Saved states: the quick keys (F5 and F9 unless remapped) save to and load from the slot used
// last, the pause menu any slot; holding the rewind key (Backspace, or the gamepad's left
// shoulder) runs the game backwards while rewind is on; the input lag reduction shows each
// picture from frames looked ahead. A state that cannot be saved or loaded is a notice, with the
// game and the slot's file as they were.
//
// Notices (about the save files: a file set aside, a save that failed; a crash of an earlier run)
// are shown one at a time in a message box the player closes; the game waits meanwhile. Buttons
// held as the game goes on again (the Return that chose "Resume Game", the Ok of a notice) reach
// the console only once they have been let go and pressed anew. That the sound has gone (no device at the start, or
// the device lost in play) is told in a corner for a few seconds instead: the game plays on
// meanwhile, and the sound (and the notice's end) comes when a device does.
class StateGame : public vyr::gamekit::State {
 public:
  static constexpr float kStartDelay = 0.5f;
  // The drawing threads' nice value once the game runs: a little below the emulation's, which an
  // unprivileged process cannot raise above normal.
  static constexpr int32_t kDrawingNice = 2;
  // The window title is refreshed every this many updates.
  static constexpr uint64_t kTitleInterval = 30;
  static constexpr float kSoundNoticeSeconds = 6.0f;

  // The clock paces the emulation: the audio voice's playing time, unless a test gives its own.
  StateGame(vyr::gamekit::StateManager* stateManager, vyr::io::ResourceManager* resourceManager, Settings* settings,
            SettingsStore& settingsStore, int32_t windowWidth, int32_t windowHeight, vyr::render::Window* window,
            vyr::gamekit::State* pauseState, EmulationClock* clock = nullptr);
  // Stops the emulation threads and waits for them before anything they use goes.
  ~StateGame() override;

  // Builds the presentation, the audio voice, the console around the embedded cartridge with
  // this state as its host, the save interface and its slots, and the emulation threads, not yet
  // started.
  void Initialise() override;
  void Shutdown() override;
  // Emulation and sound stop while another state is on top, and go on when it is gone.
  void Pause() override;
  void Resume() override;
  bool Update(float deltaTime, vyr::input::Keyboard& keyboard, vyr::input::Mouse& mouse,
              vyr::input::Gamepad& gamepad) override;
  void Render(vyr::render::Renderer& renderer, vyr::render::Camera& camera, vyr::render::Viewport& viewport) override;

  // Lays the picture and the GUI out again for the window's current size and the scanline
  // strength.
  void rebuildPresentation();
  // The picture presented last, drawn again: the game standing still under the pause menu.
  void RenderStill(vyr::render::Renderer& renderer, vyr::render::Camera& camera);
  static constexpr const char* kSavesNoticeTitle = "Settings and Saves";
  // Shown once the notices before it have been closed.
  void ShowNotice(const std::string& text, const char* title = kSavesNoticeTitle);
  // The text of the notice shown; empty when none is.
  std::string GetShownNotice() const;
  // The text in the corner that says the sound has gone; empty when none is shown.
  std::string GetShownSoundNotice() const { return soundNotice_->GetText(); }

  // The options record the game follows from the next update; the state's own defaults until
  // the application gives its own.
  void UseOptions(PlayOptions* options) { options_ = options; }
  // Between two frames, with both sides of the console still. False with a sentence for the
  // player when the slot's file could not be written or read or its state was refused; the game
  // and the file are then as they were. Loading touches neither savedata.dat nor the game's
  // save slots.
  bool SaveState(int32_t slot, std::string& error);
  bool LoadState(int32_t slot, std::string& error);
  const StateSlots& GetStateSlots() const { return *stateSlots_; }

  bool IsEmulationStarted() const { return emulationStarted_; }
  EmulatorThread& GetEmulator() { return *emulator_; }
  Console& GetConsole() { return *console_; }

 private:
  // The controller port's 16-bit state from both maps and the stick: 0 while the window is not
  // the active one.
  uint16_t ReadController(const vyr::input::Keyboard& keyboard, const vyr::input::Gamepad& gamepad);
  // The console's host calls, on the emulation threads: the picture to the exchange, the sound to
  // the voice, and the controller state the last update read.
  static void PictureSink(void* context, const ConsolePicture& picture);
  static void AudioSink(void* context, const uint8_t* bytes, uint32_t count);
  static uint16_t ControllerSink(void* context);
  void RefreshTitle();
  // The quick keys and the rewind key, while the game is on top and running.
  void FollowTimeKeys(const vyr::input::Keyboard& keyboard, const vyr::input::Gamepad& gamepad);
  void ShowNextNotice();
  // Emulation and sound run while the game is on top and no notice waits for the player.
  void FollowHolds();

  Settings* settings_;
  // The application's store: one object keeps what it learnt about the save files.
  SettingsStore& settingsStore_;
  int32_t windowWidth_;
  int32_t windowHeight_;
  vyr::render::Window* window_;
  vyr::gamekit::State* pauseState_;
  EmulationClock* clock_;
  std::unique_ptr<FramePresentation> presentation_;
  // What the console's host calls reach: they outlive the console and its threads.
  std::unique_ptr<ConsoleVoice> voice_;
  std::unique_ptr<VoiceClock> voiceClock_;
  std::unique_ptr<PictureExchange> pictures_;
  std::atomic<uint16_t> controller_{0};
  std::unique_ptr<Console> console_;
  std::unique_ptr<EmulatorThread> emulator_;
  MemoryWatchList watches_;
  std::unique_ptr<SaveInterface> saves_;
  PlayOptions defaultOptions_;
  PlayOptions* options_ = &defaultOptions_;
  std::unique_ptr<StateSlots> stateSlots_;
  uint32_t stepsBackSeen_ = 0;
  std::unique_ptr<vyr::gui::GUI> gui_;
  struct Notice {
    const char* title;
    std::string text;
  };
  std::deque<Notice> notices_;
  std::unique_ptr<vyr::gui::MessageBox> notice_;
  std::unique_ptr<vyr::gui::CornerNotice> soundNotice_;
  bool covered_ = false;
  bool held_ = false;
  // Pad buttons held when the game went on again, kept from the console until released.
  bool maskHeldButtons_ = false;
  uint16_t maskedButtons_ = 0;
  bool emulationStarted_ = false;
  float startDelay_ = kStartDelay;
  uint64_t titleUpdates_ = 0;
  RateCounter windowRate_;
};
