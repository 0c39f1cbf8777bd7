#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace vyr::debug {

enum class Severity : int32_t { Log = 0, Error = 1 };

// Terminator: inserting `end` into a LogStream emits the message collected so far.
struct EndOfMessage {};
inline constexpr EndOfMessage end{};

// Collects the pieces of one message. A Log message goes to standard output; an Error
// message is written, flushed, and then stops the program (see ErrorLine).
class LogStream {
 public:
  explicit LogStream(Severity severity) : severity_(severity) {}

  LogStream& operator<<(std::string_view text);
  LogStream& operator<<(const char* text) { return *this << std::string_view(text ? text : "(null)"); }
  LogStream& operator<<(const std::string& text) { return *this << std::string_view(text); }
  LogStream& operator<<(int64_t value);
  LogStream& operator<<(uint64_t value);
  LogStream& operator<<(int32_t value) { return *this << static_cast<int64_t>(value); }
  LogStream& operator<<(uint32_t value) { return *this << static_cast<uint64_t>(value); }
  LogStream& operator<<(EndOfMessage);

  Severity GetSeverity() const { return severity_; }

 private:
  std::string buffer_;
  Severity severity_;
};

// Writes the text and a newline to standard output.
void PrintLine(std::string_view text);

// Writes the text and a newline to standard output, flushes it and stops the program with a
// failure status (through the crash handler, when one is installed).
[[noreturn]] void ErrorLine(std::string_view text);

// Each source file that reports has its own pair of streams; they are not locked, so one
// stream must not be written by two threads at once.
namespace {
LogStream log(Severity::Log);
LogStream error(Severity::Error);
}  // namespace

}  // namespace vyr::debug
