#pragma once

#include <cstdint>

#include "console/spin_lock.h"

// The FM synthesis chip behind its pins. Every function returns 0 on success and -1 on failure,
// and reports misuse as one line on standard error.
struct FmChip;
struct ConsoleDiagnostics;

FmChip* QV_YM2612_create(uint32_t clock, uint32_t sampleRate);
int32_t QV_YM2612_setAddressPinsCSRDWRA1A0(FmChip* chip, uint8_t notCS, uint8_t notRD, uint8_t notWR,
                                           uint8_t a1, uint8_t a0);
int32_t QV_YM2612_setDataPinsD07(FmChip* chip, uint8_t value);
int32_t QV_YM2612_getDataPinsD07(FmChip* chip, uint8_t* value);
int32_t QV_YM2612_generateOutput(FmChip* chip, uint32_t count, int16_t* output[2]);

// A chip for a console: its reports are counted with the console's diagnostics (see
// diagnostics.h) instead of all printed. fmDestroy frees a chip either function made.
FmChip* fmCreate(uint32_t clock, uint32_t sampleRate, ConsoleDiagnostics* diagnostics);
void fmDestroy(FmChip* chip);

// One access of the console's bus to port 0 to 3 (A1 = bit 1, A0 = bit 0): the byte on the data
// pins and the write strobe, or the read strobe and the status byte, as one indivisible step.
// Accesses from both emulation threads go through these, so that the other thread's accesses
// and sample generation never fall between the two pin calls. Results and reports are those of
// the pin calls; the reports of a missing chip are counted with the diagnostics given (null:
// all printed).
int32_t fmWritePort(FmChip* chip, ConsoleDiagnostics* diagnostics, uint8_t port, uint8_t value);
int32_t fmReadPort(FmChip* chip, ConsoleDiagnostics* diagnostics, uint8_t port, uint8_t* value);

// The same three steps for a caller that holds the chip's lock already (see fmLock), which may
// keep it across many of them.
SpinLock& fmLock(FmChip* chip);
int32_t fmWritePortLocked(FmChip* chip, ConsoleDiagnostics* diagnostics, uint8_t port, uint8_t value);
int32_t fmReadPortLocked(FmChip* chip, ConsoleDiagnostics* diagnostics, uint8_t port, uint8_t* value);
int32_t fmGenerateOutputLocked(FmChip* chip, uint32_t count, int16_t* output[2]);
