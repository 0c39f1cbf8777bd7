#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/save_slot.h"
#include "tests/fuzz/fuzz_sandbox.h"

// Any savedata.dat loads without a crash, a hang or a fatal report, and no slot claims more
// bytes than the file holds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSandbox& sandbox = FuzzSandbox::Get();
  sandbox.Place(sandbox.Store().GetSaveDataPath(), data, size);
  std::vector<SaveSlot> slots;
  if (!sandbox.Store().LoadSaveData(slots)) __builtin_trap();
  for (const SaveSlot& slot : slots) {
    if (slot.serialiseData.size() > size) __builtin_trap();
  }
  return 0;
}
