#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads a whole file, or at most maxBytes + 1 bytes of it, so a caller can tell a file that is too
// long without reading all of it. False with the system's reason when it cannot be read.
bool ReadFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes, std::string& reason);
