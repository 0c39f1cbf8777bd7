#include "app/farrowdell.h"

#include "vyr/debug/debug.h"

Farrowdell::Farrowdell() : Application("Farrowdell") {}

bool Farrowdell::Initialise() {
  vyr::debug::PrintLine("Farrowdell");
  return true;
}

void Farrowdell::Shutdown() {}

// The services and states join here as they are built; until then the program ends after its
// first update.
bool Farrowdell::Update(float) { return false; }

void Farrowdell::Render() {}
