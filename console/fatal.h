#pragma once

// A fault in the console's own construction (a broken instruction list, a line the renderer
// cannot hold): the line is printed on standard output, which is flushed, and the process
// aborts, so that a crash handler the host installed reports the moment.
[[noreturn]] void consoleFatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
