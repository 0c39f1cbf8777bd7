#pragma once

#include <string>
#include <string_view>

// The text in single quotes, for messages about what the user gave.
inline std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  return quoted.append(1, '\'').append(text).append(1, '\'');
}
