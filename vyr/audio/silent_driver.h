#pragma once

#include <string>

namespace vyr::audio {

// Moves SDL's audio onto its "dummy" driver after the real one failed: nothing is heard, but
// queues drain at the real rate, so everything paced by a voice's playing time runs as usual.
// Prints the failure and the switch as one line. False when even the dummy driver does not start.
bool SwitchToSilentDriver(const std::string& failure);

// True once audio runs on the "dummy" driver, whoever chose it.
bool IsOnSilentDriver();

}  // namespace vyr::audio
