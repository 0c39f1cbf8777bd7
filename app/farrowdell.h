#pragma once

#include "vyr/framework/application.h"

// The program's application object: creates every service, runs the states, shuts down in order.
class Farrowdell : public vyr::framework::Application {
 public:
  Farrowdell();

  bool Initialise() override;
  void Shutdown() override;
  bool Update(float deltaTime) override;
  void Render() override;
};
