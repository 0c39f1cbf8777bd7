#pragma once

struct M68kState;
class SnapshotReader;
class SnapshotWriter;

// The 68000's part of a console snapshot; a load that fails leaves what it read half-filled.
void m68kSave(SnapshotWriter& out, const M68kState& cpu);
bool m68kLoad(SnapshotReader& in, M68kState& cpu);
