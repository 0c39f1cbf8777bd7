#pragma once

#include <string>

namespace vyr::audio {

// Says once, on standard output, that sound could not start and why: the program plays on
// without a device, at the same pace, and keeps looking for one.
void ReportPlayingSilent(const std::string& failure);

}  // namespace vyr::audio
