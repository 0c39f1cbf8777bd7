#pragma once

class ConsoleVoice;

// What paces the two emulation threads: a clock that runs while the game plays and stands still
// while it is paused (the audio voice's playing time), and the short rest each thread takes
// between its loop passes. Tests put a clock of their own in its place.
class EmulationClock {
 public:
  virtual ~EmulationClock() = default;

  // Starts the clock from 0 if it is not running.
  virtual void EnsureRunning() = 0;
  // Seconds the clock has run.
  virtual double Seconds() = 0;
  // Stops the clock where it stands; Resume lets it go on from there.
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  // A rest of about 1 ms.
  virtual void Sleep() = 0;
};

// The console's audio voice as the clock: its playing time, its play, pause and resume.
class VoiceClock : public EmulationClock {
 public:
  explicit VoiceClock(ConsoleVoice& voice) : voice_(voice) {}

  void EnsureRunning() override;
  double Seconds() override;
  void Pause() override;
  void Resume() override;
  void Sleep() override;

 private:
  ConsoleVoice& voice_;
};
