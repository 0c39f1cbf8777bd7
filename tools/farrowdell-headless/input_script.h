#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Where a run stands as a frame is about to start, for scripts keyed to the game's own clock as
// well as to frames: the frame's number (from 1) and what the game's status block showed after
// the frame before (see game_clock.h).
struct GameClock {
  uint32_t frame = 0;
  uint8_t scene = 0;
  uint16_t playFrames = 0;   // the status block's frames of play
  uint32_t sceneFrames = 0;  // frames shown (the display on) since the scene number changed
  uint32_t steadyFrames = 0;  // frames before this one with the same scene and frames of play
};

// Controller input for a run: lines "KEY BUTTONS", BUTTONS being "-" (nothing held) or button
// names (UP DOWN LEFT RIGHT A B C START) joined by "+". A line's buttons are held from the frame
// its key is met until the next line's key is met; the lines are met in their order. KEY is
//   FRAME         the frame, counted from 1 (such numbers must increase from line to line);
//   SCENE:PLAY    the first frame to start with the status block showing that scene and its
//                 frames of play at PLAY or more, for play that goes the same on any console
//                 however long its scenes take to load or its frames to draw; SCENE:PLAY+N is N
//                 frames later while the count stays at PLAY (a fade, the frames the game reads
//                 the pad ahead of counting);
//   SCENE+SHOWN   the first frame to start with that scene shown for SHOWN frames, for scenes
//                 without frames of play (the title, the password screen).
// Blank lines and everything after a "#" are ignored.
class InputScript {
 public:
  // False with a one-line reason when the file cannot be read or a line is not understood.
  bool Load(const std::string& path, std::string& error);
  bool Parse(std::string_view text, std::string& error);

  // Plays the script from its first line, frame by frame.
  class Player {
   public:
    explicit Player(const InputScript& script) : script_(&script) {}
    // The controller state (busSetControllerState) during the frame about to start.
    uint16_t ButtonsFor(const GameClock& clock);
    // Every line has been met.
    bool Done() const { return next_ == script_->changes_.size(); }

   private:
    const InputScript* script_;
    size_t next_ = 0;
    uint16_t held_ = 0;
  };

 private:
  enum class Key : uint8_t { kFrame, kPlay, kShown };
  struct Change {
    Key key;
    uint8_t scene;
    uint32_t count;
    uint32_t steady;  // SCENE:PLAY+N's N
    uint16_t buttons;
    bool MetBy(const GameClock& clock) const;
  };
  std::vector<Change> changes_;
};

// BUTTONS as a line writes them: "-", or the names joined by "+".
std::string ButtonsText(uint16_t buttons);

// The key of a line that is to take effect at the clock: the game's clock once the game has named
// a scene (SCENE:PLAY where it counts frames of play, else SCENE+SHOWN), the frame before that.
std::string GameKey(const GameClock& clock, bool countsPlay);
