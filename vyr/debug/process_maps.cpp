/*
 * Parses the text of /proc/PID/maps into Mapping records and tells where an address lies among
 * them: in a mapping, in a guard area with no permissions, or in a gap between two mappings.
 */
#include "vyr/debug/process_maps.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>

namespace vyr::debug {

namespace {

std::string Describe(const Mapping& mapping) {
  char range[64];
  std::snprintf(range, sizeof range, "0x%" PRIx64 "-0x%" PRIx64 " %s", mapping.start, mapping.end,
                mapping.permissions.c_str());
  return std::string(range) + " " + (mapping.path.empty() ? "(anonymous)" : mapping.path);
}

const Mapping* Containing(const std::vector<Mapping>& maps, uint64_t address) {
  for (const Mapping& mapping : maps) {
    if (address >= mapping.start && address < mapping.end) return &mapping;
  }
  return nullptr;
}

}  // namespace

std::vector<Mapping> ParseMaps(const std::string& text) {
  std::vector<Mapping> maps;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    Mapping mapping;
    char permissions[8] = {};
    int pathStart = 0;
    // Reads start, end and permissions, skips offset, device and inode, and %n records where the
    // path begins after the spaces: "00400000-00452000 r-xp 00000000 08:02 173521 /usr/bin/x"
    // gives path "/usr/bin/x". Lines with fewer than three fields are skipped, and a line without
    // a path gets an empty one.
    if (std::sscanf(line.c_str(), "%" SCNx64 "-%" SCNx64 " %7s %*s %*s %*s %n", &mapping.start, &mapping.end,
                    permissions, &pathStart) < 3) {
      continue;
    }
    mapping.permissions = permissions;
    if (pathStart > 0) mapping.path = line.substr(static_cast<size_t>(pathStart));
    maps.push_back(mapping);
  }
  return maps;
}

std::string DescribeAddress(const std::vector<Mapping>& maps, uint64_t address) {
  if (const Mapping* mapping = Containing(maps, address)) {
    return "in " + Describe(*mapping) + (mapping->permissions.starts_with("---") ? " (a guard area: no access)" : "");
  }
  const Mapping* below = nullptr;
  const Mapping* above = nullptr;
  for (const Mapping& mapping : maps) {
    // With the maps in the kernel's ascending order, below ends as the last mapping that ends at
    // or before the address, and above is the first one that starts after it.
    if (mapping.end <= address) below = &mapping;
    if (mapping.start > address && above == nullptr) above = &mapping;
  }
  return "not mapped; below it " + (below ? Describe(*below) : std::string("nothing")) + ", above it " +
         (above ? Describe(*above) : std::string("nothing"));
}

bool IsInaccessible(const std::vector<Mapping>& maps, uint64_t address) {
  const Mapping* mapping = Containing(maps, address);
  return mapping == nullptr || mapping->permissions.starts_with("---");
}

}  // namespace vyr::debug
