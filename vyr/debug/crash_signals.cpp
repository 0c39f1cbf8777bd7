/*
 * Turns a signal number and its si_code into the text a crash report shows. DescribeSignal names
 * five crash signals and calls any other "another signal"; DescribeSignalCode looks the pair up in
 * kCodes.
 */
#include "vyr/debug/crash_signals.h"

#include <signal.h>

namespace vyr::debug {

namespace {

struct CodeText {
  int signal;  // 0: any signal
  int code;
  const char* text;
};

// The first matching entry wins; signal 0 matches any signal, so the sender codes read the same
// for all of them, while SI_KERNEL is described only for SIGSEGV.
constexpr CodeText kCodes[] = {
    {SIGSEGV, SEGV_MAPERR, "address not mapped"},
    {SIGSEGV, SEGV_ACCERR, "access not allowed by the mapping"},
    {SIGBUS, BUS_ADRALN, "misaligned address"},
    {SIGBUS, BUS_ADRERR, "address beyond the mapped file"},
    {SIGBUS, BUS_OBJERR, "hardware error"},
    {SIGILL, ILL_ILLOPC, "illegal opcode"},
    {SIGILL, ILL_ILLOPN, "illegal operand"},
    {SIGILL, ILL_PRVOPC, "privileged opcode"},
    {SIGFPE, FPE_INTDIV, "integer divided by zero"},
    {SIGFPE, FPE_INTOVF, "integer overflow"},
    {SIGFPE, FPE_FLTDIV, "floating-point division by zero"},
    {SIGFPE, FPE_FLTINV, "invalid floating-point operation"},
    {0, SI_USER, "sent by kill()"},
    {0, SI_TKILL, "sent by the process itself (abort(), raise() or tgkill())"},
    {0, SI_QUEUE, "sent by sigqueue()"},
    {SIGSEGV, SI_KERNEL, "protection fault (the address is not known)"},
};

}  // namespace

const char* DescribeSignal(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGABRT: return "SIGABRT (abort)";
  }
  return "another signal";
}

const char* DescribeSignalCode(int signal, int code) {
  for (const CodeText& entry : kCodes) {
    if ((entry.signal == 0 || entry.signal == signal) && entry.code == code) return entry.text;
  }
  return "no reason given";
}

// si_code values above zero come from the kernel; SI_USER is 0, and SI_QUEUE and SI_TKILL are
// negative, so those count as sent.
bool IsFault(int code) { return code > 0; }

}  // namespace vyr::debug
