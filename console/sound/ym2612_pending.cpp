// Placeholder FM chip until the FM chip lands: never created, every call refused. Deleted by the
// FM chip work.
#include "console/sound/ym2612.h"

FmChip* QV_YM2612_create(uint32_t, uint32_t) { return nullptr; }
int32_t QV_YM2612_setAddressPinsCSRDWRA1A0(FmChip*, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) { return -1; }
int32_t QV_YM2612_setDataPinsD07(FmChip*, uint8_t) { return -1; }
int32_t QV_YM2612_getDataPinsD07(FmChip*, uint8_t*) { return -1; }
int32_t QV_YM2612_generateOutput(FmChip*, uint32_t, int16_t**) { return -1; }
