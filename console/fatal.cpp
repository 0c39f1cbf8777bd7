/*
 * Prints a printf-style message and a newline on standard output, flushes it, then aborts.
 */
#include "console/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void consoleFatal(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  std::abort();
}
