#include "console/console.h"

#include "console/bus/bus.h"
#include "console/bus/cartridge.h"
#include "console/m68k/m68k.h"
#include "console/sound/audio.h"
#include "console/z80/z80.h"

// The order matters: the bus maps the backup RAM the header declared, and the 68000's reset reads
// its vectors through the bus.
bool consoleInit(const uint8_t* image, uint32_t length) {
  cartridgeReadHeader(image, length);
  audioInit();
  m68kInit();
  z80Init();
  busInit(image, length, cartridgeBankCount(length));
  m68kReset();
  z80Reset();
  return true;
}
