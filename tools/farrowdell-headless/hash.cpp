/*
 * Formats a hash as sixteen zero-padded hexadecimal digits.
 */
#include "tools/farrowdell-headless/hash.h"

#include <cstdio>

std::string HashText(uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}
