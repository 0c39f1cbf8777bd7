#pragma once

#include <string>

namespace vyr::framework {

// Base of the program's application object. The entry point runs Initialise, then Update and
// Render once per main-loop iteration while Update returns true, then Shutdown.
class Application {
 public:
  explicit Application(std::string name) : name_(std::move(name)) {}
  virtual ~Application() = default;

  virtual bool Initialise() { return true; }
  virtual void Shutdown() {}
  // deltaTime: seconds taken by the previous iteration's update and render (0.0 at first).
  virtual bool Update(float deltaTime) { (void)deltaTime; return true; }
  virtual void Render() {}
  // The shortest time one iteration may take, in seconds; the loop waits out the rest of it. 0,
  // the default: no limit, the buffer swap alone paces the loop.
  virtual double GetFrameInterval() { return 0.0; }

  const std::string& GetName() const { return name_; }

 private:
  std::string name_;
};

// The main loop: Initialise; while Update returns true, Render, and wait out the rest of the
// frame interval; Shutdown when Initialise succeeded. False when Initialise failed and the loop
// never ran.
bool RunApplication(Application& application);

}  // namespace vyr::framework
