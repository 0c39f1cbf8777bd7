#include "vyr/debug/debug.h"

#include <cstdio>
#include <cstdlib>

#include "vyr/debug/recent_log.h"

namespace vyr::debug {

LogStream& LogStream::operator<<(std::string_view text) {
  buffer_.append(text);
  return *this;
}

LogStream& LogStream::operator<<(int64_t value) {
  buffer_.append(std::to_string(value));
  return *this;
}

LogStream& LogStream::operator<<(uint64_t value) {
  buffer_.append(std::to_string(value));
  return *this;
}

LogStream& LogStream::operator<<(EndOfMessage) {
  std::string message;
  message.swap(buffer_);
  if (severity_ == Severity::Error) {
    ErrorLine(message);
  }
  PrintLine(message);
  return *this;
}

// What was printed last is kept for crash reports too: it often tells what the program was doing.
void PrintLine(std::string_view text) {
  RememberLine(text);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

void ErrorLine(std::string_view text) {
  PrintLine(text);
  std::fflush(stdout);
  // abort() raises SIGABRT, so an installed crash handler writes its report of this moment.
  std::abort();
}

}  // namespace vyr::debug
