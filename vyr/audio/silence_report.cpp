/*
 * Prints the failure with a note that play goes on silently.
 */
#include "vyr/audio/silence_report.h"

#include "vyr/debug/debug.h"

namespace vyr::audio {

void ReportPlayingSilent(const std::string& failure) {
  vyr::debug::PrintLine(failure + "; continuing without sound until a sound device opens");
}

}  // namespace vyr::audio
