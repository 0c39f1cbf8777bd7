#pragma once

#include <cstdint>

struct VdpState;
class SnapshotReader;
class SnapshotWriter;

// The VDP's part of a console snapshot: its state and the beam position the line loop last
// published. A load that fails leaves what it read half-filled.
void vdpSave(SnapshotWriter& out, const VdpState& state, uint64_t beam);
bool vdpLoad(SnapshotReader& in, VdpState& state, uint64_t& beam);
