// Gamepads are SDL's virtual joysticks: as game controllers (SDL knows their layout) or as raw
// joysticks, plugged in and out while the Gamepad runs.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "vyr/input/gamepad.h"

namespace {

using vyr::input::Gamepad;
using vyr::input::GamepadButton;

class Gamepads : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }

  void TearDown() override {
    while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
  }

  // A controller with the usual 6 axes and 15 buttons, in SDL's order.
  static int PlugController() {
    return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  }

  static void Set(int device, int button, bool down) {
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
  }

  static void SetAxis(int device, int axis, int16_t value) {
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    SDL_JoystickSetVirtualAxis(joystick, axis, value);
  }
};

TEST_F(Gamepads, WithoutADeviceNothingIsHeldAndTheStickIsCentred) {
  Gamepad gamepad;
  gamepad.Update();
  EXPECT_EQ(gamepad.GetIndex(), -1);
  EXPECT_FALSE(gamepad.ButtonDown(GamepadButton::A));
  EXPECT_FALSE(gamepad.ButtonPressedThisFrame(GamepadButton::Start));
  EXPECT_EQ(gamepad.GetLeftStick().x, 0.0f);
  EXPECT_EQ(gamepad.GetLeftStick().y, 0.0f);
}

// Plugged in during play: found on the next update, read from the one after; unplugged: every
// button lets go at once and the claim is free again.
TEST_F(Gamepads, ControllerPluggedInAndOutDuringPlay) {
  Gamepad gamepad;
  const int device = PlugController();
  ASSERT_GE(device, 0) << SDL_GetError();
  gamepad.Update();
  EXPECT_EQ(gamepad.GetIndex(), 0);
  SDL_JoystickOpen(device);  // keeps the virtual device reachable by instance for Set
  Set(device, SDL_CONTROLLER_BUTTON_A, true);
  Set(device, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  gamepad.Update();
  EXPECT_TRUE(gamepad.ButtonDown(GamepadButton::A));
  EXPECT_TRUE(gamepad.ButtonPressedThisFrame(GamepadButton::A));
  EXPECT_TRUE(gamepad.ButtonDown(GamepadButton::DPadLeft));
  EXPECT_FALSE(gamepad.ButtonDown(GamepadButton::B));
  gamepad.Update();
  EXPECT_TRUE(gamepad.ButtonDown(GamepadButton::A));
  EXPECT_FALSE(gamepad.ButtonPressedThisFrame(GamepadButton::A));

  SDL_JoystickDetachVirtual(device);
  gamepad.Update();
  EXPECT_EQ(gamepad.GetIndex(), -1);
  EXPECT_FALSE(gamepad.ButtonDown(GamepadButton::A));
  EXPECT_FALSE(gamepad.ButtonDown(GamepadButton::DPadLeft));

  const int again = PlugController();
  gamepad.Update();
  EXPECT_EQ(gamepad.GetIndex(), 0);
  SDL_JoystickOpen(again);
  Set(again, SDL_CONTROLLER_BUTTON_START, true);
  gamepad.Update();
  EXPECT_TRUE(gamepad.ButtonDown(GamepadButton::Start));
}

// Each axis on its own: inside (-0.2, 0.2) it reads 0, outside it is passed on as it is.
TEST_F(Gamepads, StickDeadZone) {
  Gamepad gamepad;
  const int device = PlugController();
  gamepad.Update();
  SDL_JoystickOpen(device);
  const struct {
    int16_t x, y;  // SDL's axes: y grows downwards
    float expectedX, expectedY;
  } cases[] = {
      {6226, 16384, 0.0f, -0.5f},   // (0.19, -0.5)
      {-6554, -6553, -0.2f, 0.0f},  // -0.2 is outside, 0.19997 inside
      {32767, -32768, 32767 / 32768.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SetAxis(device, SDL_CONTROLLER_AXIS_LEFTX, c.x);
    SetAxis(device, SDL_CONTROLLER_AXIS_LEFTY, c.y);
    gamepad.Update();
    EXPECT_NEAR(gamepad.GetLeftStick().x, c.expectedX, 1e-4f) << c.x;
    EXPECT_NEAR(gamepad.GetLeftStick().y, c.expectedY, 1e-4f) << c.y;
  }
}

// A joystick SDL has no layout for is read by raw button numbers; buttons beyond its own never
// count as held.
TEST_F(Gamepads, RawJoystickWithTwelveButtons) {
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 12, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  ASSERT_FALSE(SDL_IsGameController(device));
  Gamepad gamepad;
  SDL_JoystickOpen(device);
  for (int button = 0; button < 12; ++button) Set(device, button, true);
  gamepad.Update();
  gamepad.Update();
  EXPECT_TRUE(gamepad.ButtonDown(GamepadButton::A));        // raw button 1
  EXPECT_TRUE(gamepad.ButtonDown(GamepadButton::Start));    // raw button 8
  EXPECT_FALSE(gamepad.ButtonDown(GamepadButton::DPadUp));  // raw button 13
  Set(device, 1, false);
  gamepad.Update();
  EXPECT_FALSE(gamepad.ButtonDown(GamepadButton::A));
}

// Two Gamepads never share a device; one that goes lets another take its device.
TEST_F(Gamepads, ClaimsKeepDevicesApart) {
  PlugController();
  PlugController();
  auto first = std::make_unique<Gamepad>();
  Gamepad second;
  EXPECT_EQ(first->GetIndex(), 0);
  EXPECT_EQ(second.GetIndex(), 1);
  Gamepad third;
  EXPECT_EQ(third.GetIndex(), -1);
  first.reset();
  third.Update();
  EXPECT_EQ(third.GetIndex(), 0);
}

}  // namespace
