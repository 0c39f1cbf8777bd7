#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <vector>

#include "game/save_slot.h"
#include "game/settings.h"
#include "game/settings_store.h"
#include "tests/io/test_files.h"
#include "vyr/io/archive.h"
#include "vyr/io/file_system.h"
#include "vyr/io/memory_stream.h"

namespace {

// A save folder of its own holding both files as the game writes them.
struct SaveFolder {
  SaveFolder() {
    setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
    store.SaveSettings(Settings());
    store.SaveSaveData(slots);
  }
  test_files::TempFolder folder;
  vyr::io::FileSystem fileSystem;
  SettingsStore store{&fileSystem};
  std::vector<SaveSlot> slots = std::vector<SaveSlot>(3, SaveSlot::MakeDefault());
};

void LoadSettings(benchmark::State& state) {
  SaveFolder save;
  for (auto _ : state) {
    Settings settings;
    benchmark::DoNotOptimize(save.store.LoadSettings(settings));
  }
}
BENCHMARK(LoadSettings);

void LoadSaveData(benchmark::State& state) {
  SaveFolder save;
  for (auto _ : state) {
    std::vector<SaveSlot> slots;
    benchmark::DoNotOptimize(save.store.LoadSaveData(slots));
  }
}
BENCHMARK(LoadSaveData);

// The archive's part of a save, without the disk.
void SerialiseSaveDataToMemory(benchmark::State& state) {
  std::vector<SaveSlot> slots(3, SaveSlot::MakeDefault());
  for (auto _ : state) {
    vyr::io::MemoryStream stream;
    vyr::io::Archive archive(stream, vyr::io::Archive::Out);
    archive.Serialise(slots, vyr::io::HashString("saveSlots"));
    benchmark::DoNotOptimize(stream.GetSize());
  }
}
BENCHMARK(SerialiseSaveDataToMemory);

// A whole save as the game's save request makes it: written, flushed to the disk, renamed.
void SaveSaveData(benchmark::State& state) {
  SaveFolder save;
  for (auto _ : state) save.store.SaveSaveData(save.slots);
}
BENCHMARK(SaveSaveData)->Unit(benchmark::kMillisecond);

}  // namespace
