#pragma once

#include <cstdint>

// The FM synthesis chip behind its pins. Every function returns 0 on success and -1 on failure,
// and reports misuse as one line on standard error.
struct FmChip;

FmChip* QV_YM2612_create(uint32_t clock, uint32_t sampleRate);
int32_t QV_YM2612_setAddressPinsCSRDWRA1A0(FmChip* chip, uint8_t notCS, uint8_t notRD, uint8_t notWR,
                                           uint8_t a1, uint8_t a0);
int32_t QV_YM2612_setDataPinsD07(FmChip* chip, uint8_t value);
int32_t QV_YM2612_getDataPinsD07(FmChip* chip, uint8_t* value);
int32_t QV_YM2612_generateOutput(FmChip* chip, uint32_t count, int16_t* output[2]);
