// level-search: finds pad inputs that play a level of the cartridge from its start to its great
// lantern, and writes them as an input script for the headless runner.
//
//   level-search --prefix SCRIPT [--rom FILE] [--from FRAME] [--until FRAME] --out SCRIPT
//
// SCRIPT's inputs are played until the level's first frame of play (the game's status block says
// so: a level scene with a frame of play counted), or up to FRAME with --from, to go on from part
// of the way through a level; from there the search decides every eight frames what to hold next.
// It tries each pair of holds (the next eight frames and the eight after them) and keeps the first
// of the best pair; a pair is judged by the hero's position over it and the 40 frames that follow
// (the second hold kept, or kept only until the hero stands on something: whichever does better),
// the fireflies and stomps gathered on the way, and blows and falls held against it. When the hero
// has got no further for a while (a raft or a lift to wait for), the judging looks 160 frames
// ahead instead, until it does. Each trial runs in a child process made by fork(), which starts
// with the whole console as it stands: the console is one per process, and fork() is its save
// state. The output is SCRIPT's lines up to the start of play, then the holds, then "-" once the
// great lantern is lit.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/bus/bus.h"
#include "console/console.h"
#include "console/line_loop.h"
#include "console/pad_buttons.h"
#include "console/sound/audio.h"
#include "console/sound_loop.h"
#include "tools/farrowdell-headless/cartridge_file.h"
#include "tools/farrowdell-headless/input_script.h"

namespace {

// The game's status block (cartridge/src/status.h) and firefly counter.
constexpr uint32_t kScene = 0x0010, kHeroX = 0x0016, kHeroY = 0x0018, kHearts = 0x001A, kStomps = 0x001C, kHurts = 0x001D;
constexpr uint32_t kReturns = 0x001E;
constexpr uint32_t kGuardianHits = 0x001F, kPlayFrames = 0x0020, kCleared = 0x0024, kGuardian = 0x0025;
constexpr uint32_t kFooting = 0x0026;
constexpr uint32_t kFirefliesAct = 0x2E08;
constexpr uint32_t kCheckpointX = 0x2A06;   // where the last lit lantern stands (cartridge/src/game.h)
constexpr uint8_t kSceneLevel = 4;
constexpr int kMapBottom = 16 * 16;   // a hero below the map is falling into a pit
constexpr uint8_t kGuardianFighting = 1, kGuardianBeaten = 2;

constexpr uint32_t kStep = 8;            // frames between decisions
constexpr uint32_t kLookAhead = 40;      // frames judged after a pair of holds
constexpr uint32_t kLongLookAhead = 160;  // when the hero is stuck
constexpr uint32_t kStuckSteps = 24;     // decisions without getting further that count as stuck

struct Hold {
  uint16_t buttons;
  const char* name;
};
constexpr uint16_t kRight = padButtonBits(PadButton::Right), kLeft = padButtonBits(PadButton::Left);
constexpr uint16_t kJump = padButtonBits(PadButton::A);
// Every hold either step of a pair may take.
constexpr Hold kHolds[] = {{kRight, "RIGHT"}, {kRight | kJump, "RIGHT+A"}, {0, "-"},
                           {kJump, "A"},      {kLeft, "LEFT"},           {kLeft | kJump, "LEFT+A"}};
constexpr size_t kHoldCount = std::size(kHolds);

LineLoop lineLoop;
SoundClocks soundClocks;
uint32_t frame = 0;
uint32_t lookAhead = kLookAhead;

void DiscardSound(const uint8_t*, uint32_t, void*) {}

void PlayFrame(uint16_t buttons) {
  ++frame;
  busSetControllerState(buttons);
  emulateM68kFrame(lineLoop);
  emulateSoundFrame(soundClocks, true);
}

uint8_t Byte(uint32_t offset) { return busWorkRam()[offset]; }
int Word(uint32_t offset) { return static_cast<int16_t>(Byte(offset) << 8 | Byte(offset + 1)); }

// How good the game's state is, given the hero's furthest and mean position over the trial: the
// mean rewards getting somewhere sooner. A blow is worth little (the hero carries on), a fall or
// a faint a great deal (the hero goes back), the great lantern everything; a lantern lit further
// on is worth its distance twice over, as that is where a faint sends the hero. In the guardian's
// arena the way on is not to the right: there the score counts stomps on the guardian, and each
// heart kept (worth more than a stomp), until it is beaten.
double Judge(int furthest, double meanX) {
  constexpr double kArena = 8000;   // more than any position in a level is worth
  const uint8_t guardian = Byte(kGuardian);
  const double position = Word(kHeroX) * 0.5 + furthest * 0.5 + meanX;
  double score = guardian == kGuardianFighting ? kArena : guardian == kGuardianBeaten ? kArena + position : position;
  score += Word(kFirefliesAct) * 120.0 + Byte(kStomps) * 50.0 + Word(kCheckpointX) * 2.0;
  score += Byte(kGuardianHits) * 15000.0 + Byte(kHearts) * (guardian == kGuardianFighting ? 20000.0 : 600.0);
  score -= Byte(kHurts) * 300.0 + Byte(kReturns) * 20000.0;
  // No heart left, or below the map: the return to the lantern is coming.
  if (Byte(kHearts) == 0 || Word(kHeroY) > kMapBottom) score -= 20000.0;
  return Byte(kCleared) ? score + 1e6 : score;
}

// The hero's position over the rest of a trial, holding `buttons`; with `untilFooting`, only until
// the hero stands on something, then nothing (so that a jump onto a raft or a lift is judged by
// where it lands, not by running on off the far side). A hero still in the air when the look-ahead
// ends is followed until he lands, or for as long again: a jump is judged by where it ends.
double LookAhead(uint16_t buttons, bool untilFooting, int furthest, double sum, uint32_t frames) {
  for (uint32_t i = 0; (i < lookAhead || (i < 2 * lookAhead && !Byte(kFooting))) && !Byte(kCleared); ++i) {
    if (untilFooting && Byte(kFooting)) buttons = 0;
    PlayFrame(buttons);
    furthest = std::max(furthest, Word(kHeroX));
    sum += Word(kHeroX);
    ++frames;
  }
  return Judge(furthest, sum / frames);
}

// In a child: the two holds, then the better of two look-aheads: the second hold kept, or kept
// until the hero stands (the other one in a child of its own).
double Trial(const Hold& first, const Hold& second) {
  int furthest = Word(kHeroX);
  double sum = 0;
  uint32_t frames = 0;
  for (uint32_t i = 0; i < 2 * kStep && !Byte(kCleared); ++i) {
    PlayFrame(i < kStep ? first.buttons : second.buttons);
    furthest = std::max(furthest, Word(kHeroX));
    sum += Word(kHeroX);
    ++frames;
  }
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) std::exit(1);
  const pid_t child = fork();
  if (child == 0) {
    const double score = LookAhead(second.buttons, true, furthest, sum, frames);
    _exit(write(pipeEnds[1], &score, sizeof score) == sizeof score ? 0 : 1);
  }
  close(pipeEnds[1]);
  double score = LookAhead(second.buttons, false, furthest, sum, frames);
  double landed;
  if (read(pipeEnds[0], &landed, sizeof landed) == sizeof landed) score = std::max(score, landed);
  close(pipeEnds[0]);
  waitpid(child, nullptr, 0);
  return score;
}

// Every pair's score, two trials at a time.
std::vector<double> TryEveryPair() {
  std::vector<double> scores(kHoldCount * kHoldCount);
  for (size_t pair = 0; pair < scores.size(); pair += 2) {
    pid_t children[2];
    int pipes[2][2];
    for (size_t k = 0; k < 2; ++k) {
      if (pipe(pipes[k]) != 0) std::exit(1);
      children[k] = fork();
      if (children[k] == 0) {
        const double score = Trial(kHolds[(pair + k) / kHoldCount], kHolds[(pair + k) % kHoldCount]);
        _exit(write(pipes[k][1], &score, sizeof score) == sizeof score ? 0 : 1);
      }
      close(pipes[k][1]);
    }
    for (size_t k = 0; k < 2; ++k) {
      if (read(pipes[k][0], &scores[pair + k], sizeof(double)) != sizeof(double)) scores[pair + k] = -1e18;
      close(pipes[k][0]);
      waitpid(children[k], nullptr, 0);
    }
  }
  return scores;
}

// The first hold of the best pair; a tie keeps the hold already held, else takes the earlier one.
size_t ChooseHold(size_t current) {
  const std::vector<double> scores = TryEveryPair();
  size_t chosen = 0;
  double best = -1e18;
  for (size_t hold = 0; hold < kHoldCount; ++hold) {
    const auto first = scores.begin() + static_cast<std::ptrdiff_t>(hold * kHoldCount);
    const double score = *std::max_element(first, first + kHoldCount);
    if (score > best + (hold == current ? -0.5 : 0.5)) {
      best = score;
      chosen = hold;
    }
  }
  return chosen;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "level-search: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string romPath, prefixPath, outPath;
  uint32_t until = 9000, from = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--rom") romPath = argv[i + 1];
    else if (option == "--prefix") prefixPath = argv[i + 1];
    else if (option == "--out") outPath = argv[i + 1];
    else if (option == "--until") until = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
    else if (option == "--from") from = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
    else return Fail("unknown option " + option);
  }
  if (prefixPath.empty() || outPath.empty()) return Fail("needs --prefix SCRIPT and --out SCRIPT");

  std::vector<uint8_t> romFile;
  CartridgeImage cartridge;
  std::string error;
  if (romPath.empty() ? !BuiltInCartridge(cartridge) : !LoadCartridgeFile(romPath, romFile, cartridge, error))
    return Fail(romPath.empty() ? "no cartridge is built in" : error);
  InputScript prefix;
  if (!prefix.Load(prefixPath, error)) return Fail(error);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!consoleInit(cartridge.bytes, cartridge.length)) return Fail("Unable to initialise emulator");
  audioSetBlockSink(DiscardSound, nullptr);

  const auto started = [from] { return from ? frame >= from : Byte(kScene) == kSceneLevel && Word(kPlayFrames) > 0; };
  while (frame < until && !started()) PlayFrame(prefix.ButtonsAt(frame + 1));
  std::ostringstream script;
  std::ifstream prefixFile(prefixPath);
  for (std::string line; std::getline(prefixFile, line);) {
    if (!line.empty() && line[0] != '#' && std::strtoul(line.c_str(), nullptr, 10) <= frame) script << line << "\n";
  }

  size_t held = kHoldCount;
  int furthest = Word(kHeroX);
  uint32_t stuck = 0;
  while (frame < until && !Byte(kCleared)) {
    lookAhead = stuck >= kStuckSteps ? kLongLookAhead : kLookAhead;
    const size_t hold = ChooseHold(held);
    if (hold != held) script << frame + 1 << " " << kHolds[hold].name << "\n";
    held = hold;
    for (uint32_t i = 0; i < kStep; ++i) PlayFrame(kHolds[hold].buttons);
    stuck = Word(kHeroX) > furthest || Byte(kGuardian) == kGuardianFighting ? 0 : stuck + 1;
    furthest = std::max(furthest, static_cast<int>(Word(kHeroX)));
    std::fprintf(stderr, "frame %u: %s, hero at %d, %d fireflies, %d stomps, %d blows, %d returns\n", frame,
                 kHolds[hold].name, Word(kHeroX), Word(kFirefliesAct), Byte(kStomps), Byte(kHurts), Byte(kReturns));
  }
  script << frame + 1 << " -\n";
  std::ofstream(outPath) << script.str();
  if (!Byte(kCleared)) return Fail("the great lantern was not reached by frame " + std::to_string(until));
  return 0;
}
