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

// A crafted savedata.dat of about 2 MB: a slot count far above what it holds over a run of
// unknown 12-byte blocks, then slots each hiding their fields among unknown blocks. Loading
// costs time in proportion to the size.
void LoadCraftedSaveData(benchmark::State& state) {
  using test_files::Bytes;
  SaveFolder save;
  const auto junk = [](uint32_t count) {
    Bytes bytes;
    for (uint32_t i = 0; i < count; ++i) bytes.Header(vyr::io::HashString("junk"), 12);
    return bytes;
  };
  Bytes content = Bytes().Block("count", Bytes().Value<uint32_t>(0xFFFFFFFF)).Raw(junk(80000));
  for (int i = 0; i < 3; ++i) {
    content.Block("object", Bytes().Raw(junk(20000)).Block("gameType", Bytes().Value<uint32_t>(1)));
  }
  const std::vector<uint8_t> file = Bytes().Block("saveSlots", content).Data();
  test_files::WriteFileBytes(save.store.GetSaveDataPath(), file);
  for (auto _ : state) {
    std::vector<SaveSlot> slots;
    benchmark::DoNotOptimize(save.store.LoadSaveData(slots));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(LoadCraftedSaveData)->Unit(benchmark::kMillisecond);

// A savedata.dat of two million empty slots (24 MB): no more than the store's bound is read, so
// loading it costs what a small file costs.
void LoadOverfullSaveData(benchmark::State& state) {
  using test_files::Bytes;
  SaveFolder save;
  constexpr uint32_t kSlots = 2000000;
  Bytes content = Bytes().Block("count", Bytes().Value(kSlots));
  for (uint32_t i = 0; i < kSlots; ++i) content.Header(vyr::io::HashString("object"), 12);
  test_files::WriteFileBytes(save.store.GetSaveDataPath(), Bytes().Block("saveSlots", content));
  for (auto _ : state) {
    std::vector<SaveSlot> slots;
    benchmark::DoNotOptimize(save.store.LoadSaveData(slots));
  }
}
BENCHMARK(LoadOverfullSaveData)->Unit(benchmark::kMillisecond);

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
