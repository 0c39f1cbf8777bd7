#pragma once

namespace vyr::debug {

// "SIGSEGV (invalid memory access)"; "signal N" for one the crash handler does not take.
const char* DescribeSignal(int signal);
// Why the signal came, from its si_code: "address not mapped", "sent by kill()"...
const char* DescribeSignalCode(int signal, int code);
// True when the signal came from the processor (a fault at an address), not from a sender.
bool IsFault(int code);

}  // namespace vyr::debug
