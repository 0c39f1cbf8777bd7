#include "app/crash_reports.h"

#include <string>

#include "cartridge/host_contract.h"
#include "console/console.h"
#include "vyr/debug/crash_values.h"

namespace {

using vyr::debug::CrashValueFormat;
using vyr::debug::ShowInCrashReports;

// The game's status block (cartridge/host_contract.h): what it is doing, for debuggers. Work RAM
// is a 64 KiB window, so an address's low half is its place there.
constexpr uint32_t kSceneInWorkRam = (STATUS_ADDRESS & 0xFFFF) + STATUS_SCENE;
constexpr uint32_t kLevelInWorkRam = (STATUS_ADDRESS & 0xFFFF) + STATUS_LEVEL;
// The scene codes, SCENE_BOOT (1) to SCENE_PASSWORD (8); 0 until the game has set one.
constexpr const char* kSceneNames[] = {"none", "boot", "title", "intro", "level", "demo", "clear", "ending", "password"};

}  // namespace

void ShowConsoleInCrashReports(const Console& console) {
  [[maybe_unused]] static const bool shown = [&] {
    ShowInCrashReports("68000 PC", console.m68k.pc, CrashValueFormat::Hex);
    ShowInCrashReports("68000 SR", console.m68k.sr, CrashValueFormat::Hex);
    ShowInCrashReports("Z80 PC", console.z80.pc, CrashValueFormat::Hex);
    ShowInCrashReports("frame (68000)", console.m68kFrames, CrashValueFormat::Decimal);
    ShowInCrashReports("frame (sound)", console.soundFrames, CrashValueFormat::Decimal);
    ShowInCrashReports("scene", console.bus.workRam[kSceneInWorkRam], CrashValueFormat::Decimal, kSceneNames);
    ShowInCrashReports("level", console.bus.workRam[kLevelInWorkRam], CrashValueFormat::Decimal);
    return true;
  }();
}

// The path comes last, on its own, so that it can be copied as it stands.
std::string CrashReportNotice(const std::vector<std::string>& reports) {
  if (reports.size() == 1) {
    return "Farrowdell crashed when it last ran. Please include its crash report when you report the problem: " +
           reports.front();
  }
  return "Farrowdell crashed " + std::to_string(reports.size()) +
         " times in its last runs. Please include the crash reports when you report the problem; the newest is " +
         reports.back();
}
