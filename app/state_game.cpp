#include "app/state_game.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>

#include "cartridge/cartridge_image.h"
#include "console/pad_buttons.h"
#include "vyr/gamekit/state_manager.h"
#include "vyr/input/gamepad.h"
#include "vyr/input/keyboard.h"
#include "vyr/render/renderer_opengl.h"

using vyr::input::GamepadButton;
using vyr::input::Key;

namespace {

constexpr const char* kSoundNotice = "No sound device: playing on without sound until one is found";
constexpr size_t kNoticeColumns = 72;

std::string FormatRate(float rate) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", rate);
  return text;
}

// A word longer than a line (a path) keeps its beginning and its end, the middle given as "...".
std::string Shortened(std::string_view word, size_t columns) {
  constexpr std::string_view kGap = "...";
  if (word.size() <= columns) return std::string(word);
  const size_t head = (columns - kGap.size()) / 2;
  const size_t tail = columns - kGap.size() - head;
  return std::string(word.substr(0, head)).append(kGap).append(word.substr(word.size() - tail));
}

// Lines of at most the given width, broken between words.
std::string WrapText(const std::string& text, size_t columns) {
  std::string wrapped;
  size_t lineLength = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = Shortened(std::string_view(text).substr(start, end - start), columns);
    const size_t length = word.size();
    if (lineLength > 0 && lineLength + 1 + length > columns) {
      wrapped += '\n';
      lineLength = 0;
    } else if (lineLength > 0) {
      wrapped += ' ';
      ++lineLength;
    }
    wrapped += word;
    lineLength += length;
    start = end + 1;
  }
  return wrapped;
}

}  // namespace

StateGame::StateGame(vyr::gamekit::StateManager* stateManager, vyr::io::ResourceManager* resourceManager,
                     Settings* settings, SettingsStore& settingsStore, int32_t windowWidth, int32_t windowHeight,
                     vyr::render::Window* window, vyr::gamekit::State* pauseState, EmulationClock* clock)
    : State(stateManager, resourceManager),
      settings_(settings),
      settingsStore_(settingsStore),
      windowWidth_(windowWidth),
      windowHeight_(windowHeight),
      window_(window),
      pauseState_(pauseState),
      clock_(clock) {}

// The emulation threads run the console, which calls into the voice, the picture exchange and
// the controller to the end of their loops: they are stopped and joined first.
StateGame::~StateGame() { emulator_.reset(); }

// The emulator object comes before the save interface, which takes its frame lock; it starts no
// thread, so nothing runs before the start delay has passed.
void StateGame::Initialise() {
  presentation_ = std::make_unique<FramePresentation>(windowHeight_);
  voice_ = std::make_unique<ConsoleVoice>();
  voiceClock_ = std::make_unique<VoiceClock>(*voice_);
  if (clock_ == nullptr) clock_ = voiceClock_.get();
  pictures_ = std::make_unique<PictureExchange>();
  const ConsoleHost host{PictureSink, AudioSink, ControllerSink, this};
  console_ = consoleCreate(cartridgeImage, kCartridgeImageSize, host);
  emulator_ = std::make_unique<EmulatorThread>(*console_, *clock_);
  saves_ = std::make_unique<SaveInterface>(settingsStore_, *console_, emulator_->GetFrameLock());
  saves_->AddWatches(watches_);
  stateSlots_ = std::make_unique<StateSlots>(settingsStore_.GetSaveDirectory());
  gui_ = std::make_unique<vyr::gui::GUI>(windowWidth_, windowHeight_);
  soundNotice_ = std::make_unique<vyr::gui::CornerNotice>();
  gui_->AddWindow(soundNotice_.get());
  startDelay_ = kStartDelay;
}

void StateGame::Shutdown() {
  gui_.reset();
  soundNotice_.reset();
  presentation_.reset();
}

void StateGame::Pause() {
  covered_ = true;
  gui_->SetEnabled(false);
  FollowHolds();
}

void StateGame::Resume() {
  covered_ = false;
  gui_->SetEnabled(true);
  maskHeldButtons_ = true;
  FollowHolds();
}

void StateGame::FollowHolds() {
  const bool hold = covered_ || notice_ != nullptr;
  if (hold == held_) return;
  held_ = hold;
  if (hold) {
    emulator_->Pause();
  } else {
    emulator_->Resume();
  }
}

void StateGame::ShowNotice(const std::string& text, const char* title) {
  notices_.push_back({title, text});
  if (notice_ == nullptr) ShowNextNotice();
}

void StateGame::ShowNextNotice() {
  if (!notices_.empty()) {
    notice_ = std::make_unique<vyr::gui::MessageBox>(
        notices_.front().title, WrapText(notices_.front().text, kNoticeColumns), vyr::gui::MessageBox::Ok,
        [this](vyr::gui::MessageBox& box, vyr::gui::MessageBox::ButtonType) {
          gui_->RemoveWindow(&box);
          gui_->DeferDelete(std::move(notice_));
          maskHeldButtons_ = true;
          ShowNextNotice();
        });
    notices_.pop_front();
    gui_->AddWindow(notice_.get());
  }
  FollowHolds();
}

std::string StateGame::GetShownNotice() const { return notice_ != nullptr ? notice_->GetMessage() : std::string(); }

bool StateGame::Update(float deltaTime, vyr::input::Keyboard& keyboard, vyr::input::Mouse& mouse,
                       vyr::input::Gamepad& gamepad) {
  if (!emulationStarted_) {
    startDelay_ -= deltaTime;
    if (startDelay_ < 0.0f) {
      emulator_->Run();
      emulator_->SetPriority(vyr::thread::Thread::High);
      // The emulation threads exist now, at the normal priority or above: the drawing steps
      // behind them, so that a busy machine takes frames from the window and not from the game.
      vyr::render::RendererOpenGL::LowerDrawingPriority(kDrawingNice);
      emulationStarted_ = true;
    }
  } else {
    if (titleUpdates_ % kTitleInterval == 0) RefreshTitle();
    ++titleUpdates_;
    controller_.store(ReadController(keyboard, gamepad), std::memory_order_relaxed);
    // Memory the game wrote long ago and has again after a rewind asks for nothing: a save the
    // game asked for then is not made again from the earlier moment, and no restore is made.
    if (const uint32_t stepsBack = emulator_->GetTimeline().GetStepsBack(); stepsBack != stepsBackSeen_) {
      stepsBackSeen_ = stepsBack;
      watches_.TakeValues(*console_, emulator_->GetFrameLock());
    } else {
      watches_.Poll(*console_, emulator_->GetFrameLock());
    }
    FollowTimeKeys(keyboard, gamepad);
  }
  if (window_->IsActive() && !gui_->IsInteracting() &&
      (keyboard.KeyPressedThisFrame(Key::ESCAPE) || gamepad.ButtonPressedThisFrame(GamepadButton::Back))) {
    stateManager_->PushState(pauseState_);
  }
  if (voice_->TakeSilenceNotice()) {
    soundNotice_->ShowFor(kSoundNotice, kSoundNoticeSeconds);
  } else if (soundNotice_->IsShowing() && voice_->HasSound()) {
    soundNotice_->Dismiss();
  }
  gui_->Update(deltaTime, &keyboard, &mouse, &gamepad);
  return true;
}

void StateGame::FollowTimeKeys(const vyr::input::Keyboard& keyboard, const vyr::input::Gamepad& gamepad) {
  ConsoleTimeline& timeline = emulator_->GetTimeline();
  timeline.SetRewindEnabled(options_->rewind);
  timeline.SetRunAhead(static_cast<uint32_t>(options_->runAhead));
  const bool playing = window_->IsActive() && !gui_->IsInteracting() && notice_ == nullptr && !covered_;
  timeline.SetRewinding(playing && (keyboard.KeyDown(static_cast<Key>(options_->rewindKey)) ||
                                    gamepad.ButtonDown(static_cast<GamepadButton>(options_->rewindButton))));
  if (!playing) return;
  std::string error;
  if (keyboard.KeyPressedThisFrame(static_cast<Key>(options_->saveStateKey)) && !SaveState(options_->lastSlot, error)) {
    ShowNotice(error);
  }
  if (keyboard.KeyPressedThisFrame(static_cast<Key>(options_->loadStateKey)) && !LoadState(options_->lastSlot, error)) {
    ShowNotice(error);
  }
}

// The snapshot is taken with both sides of the console still; the file is written after they go
// on again.
bool StateGame::SaveState(int32_t slot, std::string& error) {
  SavedState state;
  {
    std::lock_guard frame(emulator_->GetFrameLock());
    std::lock_guard sound(emulator_->GetSoundLock());
    stateCapture(*console_, watches_, static_cast<uint64_t>(std::time(nullptr)), state);
  }
  if (!stateSlots_->Write(slot, state, error)) return false;
  options_->lastSlot = slot;
  return true;
}

// The rewind ring's past leads to the moment left, not to the one loaded: it is forgotten.
bool StateGame::LoadState(int32_t slot, std::string& error) {
  SavedState state;
  if (!stateSlots_->Read(slot, state, error)) return false;
  std::string reason;
  {
    std::lock_guard frame(emulator_->GetFrameLock());
    std::lock_guard sound(emulator_->GetSoundLock());
    if (!stateApply(state, *console_, watches_, reason)) {
      error = "The state in slot " + std::to_string(slot + 1) + " (" + stateSlots_->GetPath(slot) +
              ") could not be loaded: " + reason + ".";
      return false;
    }
    emulator_->GetTimeline().Forget();
  }
  options_->lastSlot = slot;
  return true;
}

void StateGame::RefreshTitle() {
  window_->SetTitle("Window FPS: " + FormatRate(windowRate_.GetRate()) +
                    " :: 68000 FPS: " + FormatRate(emulator_->GetM68kRate().GetRate()) +
                    " :: Render FPS: " + FormatRate(emulator_->GetRenderRate().GetRate()) +
                    " :: Audio FPS: " + FormatRate(emulator_->GetAudioRate().GetRate()));
}

void StateGame::PictureSink(void* context, const ConsolePicture& picture) {
  static_cast<StateGame*>(context)->pictures_->Publish(picture);
}

void StateGame::AudioSink(void* context, const uint8_t* bytes, uint32_t count) {
  static_cast<StateGame*>(context)->voice_->Submit(bytes, count);
}

uint16_t StateGame::ControllerSink(void* context) {
  return static_cast<StateGame*>(context)->controller_.load(std::memory_order_relaxed);
}

// A button is held when its key or its gamepad button is; the stick adds directions on top, so
// a key and the stick may hold opposite directions at once.
uint16_t StateGame::ReadController(const vyr::input::Keyboard& keyboard, const vyr::input::Gamepad& gamepad) {
  if (!window_->IsActive()) return 0;
  uint16_t state = 0;
  for (uint32_t i = 0; i < kPadButtonCount; ++i) {
    if (keyboard.KeyDown(settings_->keyboardMap[i]) || gamepad.ButtonDown(settings_->gamepadMap[i])) {
      state |= kPadButtonBits[i];
    }
  }
  const vyr::input::Stick stick = gamepad.GetLeftStick();
  if (stick.x < 0.0f) state |= padButtonBits(PadButton::Left);
  if (stick.x > 0.0f) state |= padButtonBits(PadButton::Right);
  if (stick.y > 0.0f) state |= padButtonBits(PadButton::Up);
  if (stick.y < 0.0f) state |= padButtonBits(PadButton::Down);
  if (maskHeldButtons_) {
    maskedButtons_ = state;
    maskHeldButtons_ = false;
  }
  maskedButtons_ &= state;
  return state & ~maskedButtons_;
}

void StateGame::Render(vyr::render::Renderer& renderer, vyr::render::Camera& camera,
                       vyr::render::Viewport& viewport) {
  const PictureExchange::Picture* picture = pictures_->TakeNewest();
  presentation_->FollowScanlines(settings_->scanlineAlpha);
  presentation_->Render(renderer, camera, picture != nullptr ? picture->pixels.data() : nullptr);
  gui_->Render(renderer, viewport);
  windowRate_.Count();
}

void StateGame::RenderStill(vyr::render::Renderer& renderer, vyr::render::Camera& camera) {
  presentation_->FollowScanlines(settings_->scanlineAlpha);
  presentation_->Render(renderer, camera, nullptr);
}

void StateGame::rebuildPresentation() {
  presentation_->Rebuild(window_->GetClientHeight(), settings_->scanlineAlpha);
  gui_->SetDisplaySize(window_->GetClientWidth(), window_->GetClientHeight());
}
