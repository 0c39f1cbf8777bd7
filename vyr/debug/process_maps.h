#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vyr::debug {

// One line of /proc/PID/maps.
struct Mapping {
  uint64_t start = 0;
  uint64_t end = 0;  // one past the last byte
  std::string permissions;  // "r-xp"...
  std::string path;  // the file, "[stack]"..., or empty for anonymous memory
};

std::vector<Mapping> ParseMaps(const std::string& text);

// Where an address lies, for a report: its mapping, or the mappings around it when it is in none.
std::string DescribeAddress(const std::vector<Mapping>& maps, uint64_t address);

// True when the address is in no mapping, or in one that allows no access (a guard area).
bool IsInaccessible(const std::vector<Mapping>& maps, uint64_t address);

}  // namespace vyr::debug
