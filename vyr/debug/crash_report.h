#pragma once

#include <cstdint>
#include <string>

#include "vyr/debug/crash_record.h"
#include "vyr/debug/traced_process.h"

namespace vyr::debug {

// The text of a crash report of a stopped process, from the record its handler passed on: the
// program and its build, the signal and the fault address with what is mapped
// there, the values the program registered, the last lines it logged, every thread with its
// registers and its symbolised stack (the crashed thread first, from the registers of the
// fault), the memory around the crashed thread's instruction and stack pointers (and around the
// fault address, where something is mapped there), and the loaded
// modules with their build ids. Whatever the helper could not read or trace is left out, with
// the reason; the record alone still tells of the signal, the fault and the registers.
std::string ComposeCrashReport(const TracedProcess& process, const CrashRecord& record);

}  // namespace vyr::debug
