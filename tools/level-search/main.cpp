// level-search: finds pad inputs that play a level of the cartridge from its start to its great
// lantern, and writes them as an input script for the headless runner.
//
//   level-search --prefix SCRIPT [--rom FILE] [--from FRAME] [--until FRAME] --out SCRIPT
//   level-search --rekey SCRIPT [--rom FILE] [--until FRAME] --out SCRIPT
//
// SCRIPT's inputs are played until the level's first frame of play (the game's status block says
// so: a level scene with a frame of play counted), or up to FRAME with --from, to go on from part
// of the way through a level; from there the search decides every eight frames what to hold next.
// It tries each pair of holds (the next eight frames and the eight after them) and keeps the first
// of the best pair; a pair is judged by the hero's position over it and the 40 frames that follow
// (the second hold kept, or kept only until the hero stands on something: whichever does better),
// the fireflies and stomps gathered on the way, and blows and falls held against it. When the hero
// has got no further for a while (a raft or a lift to wait for), the judging looks 160 frames
// ahead instead, until it does. Each trial starts from a snapshot of the console as it stands, in
// a console of its own; two workers try the pairs side by side. The output is SCRIPT's lines up to
// the start of play, then the holds, then "-" once the great lantern is lit, every line keyed to
// the game's own clock (see input_script.h): frames of play in the level, frames shown in the
// scenes before it, so that the script plays the same on a console whose loads or frames take
// longer. --rekey plays a script through and writes it so keyed, without searching.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cartridge/host_contract.h"
#include "console/console.h"
#include "console/pad_buttons.h"
#include "console/snapshot.h"
#include "tools/farrowdell-headless/cartridge_file.h"
#include "tools/farrowdell-headless/game_clock.h"
#include "tools/farrowdell-headless/input_script.h"

namespace {

// The game's status block and firefly counter (cartridge/host_contract.h), as offsets in work RAM.
constexpr uint32_t kWorkRam = 0xFF0000, kStatus = STATUS_ADDRESS - kWorkRam;
constexpr uint32_t kScene = kStatus + STATUS_SCENE, kHeroX = kStatus + STATUS_HERO_X, kHeroY = kStatus + STATUS_HERO_Y;
constexpr uint32_t kHearts = kStatus + STATUS_HEARTS, kStomps = kStatus + STATUS_STOMPS, kHurts = kStatus + STATUS_HURTS;
constexpr uint32_t kReturns = kStatus + STATUS_RETURNS;
constexpr uint32_t kGuardianHits = kStatus + STATUS_GUARDIAN_HITS, kPlayFrames = kStatus + STATUS_PLAY_FRAMES;
constexpr uint32_t kCleared = kStatus + STATUS_CLEARED, kGuardian = kStatus + STATUS_GUARDIAN;
constexpr uint32_t kFooting = kStatus + STATUS_FOOTING;
constexpr uint32_t kFirefliesAct = FIREFLIES_ACT_ADDRESS - kWorkRam;
constexpr uint32_t kCheckpointX = GAME_STATE_ADDRESS - kWorkRam + GAME_STATE_CHECKPOINT_X;   // where the last lit lantern stands
constexpr uint8_t kSceneLevel = SCENE_LEVEL;
constexpr int kMapBottom = 16 * 16;   // a hero below the map is falling into a pit
constexpr uint8_t kGuardianFighting = GUARDIAN_FIGHTING, kGuardianBeaten = GUARDIAN_BEATEN;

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

constexpr uint32_t kWorkers = 2;

// The sound is not heard: the chips run on as ever, only the mixer stands still, and nothing the
// game does depends on it.
void PlayFrame(Console& console, uint16_t buttons) {
  busSetControllerState(console, buttons);
  consoleRunM68kFrame(console);
  consoleRunSoundFrame(console, false);
}

// The frames the console has played; the prefix script counts from the console's power-on.
uint32_t Frame(const Console& console) { return console.m68kFrames; }

uint8_t Byte(const Console& console, uint32_t offset) { return console.bus.workRam[offset]; }
int Word(const Console& console, uint32_t offset) {
  return static_cast<int16_t>(Byte(console, offset) << 8 | Byte(console, offset + 1));
}

void Restore(Console& console, const std::vector<uint8_t>& snapshot) {
  std::string error;
  if (!consoleLoad(console, snapshot.data(), snapshot.size(), error)) {
    std::fprintf(stderr, "level-search: %s\n", error.c_str());
    std::exit(1);
  }
}

// How good the game's state is, given the hero's furthest and mean position over the trial: the
// mean rewards getting somewhere sooner. A blow is worth little (the hero carries on), a fall or
// a faint a great deal (the hero goes back), the great lantern everything; a lantern lit further
// on is worth its distance twice over, as that is where a faint sends the hero. In the guardian's
// arena the way on is not to the right: there the score counts stomps on the guardian, and each
// heart kept (worth more than a stomp), until it is beaten.
double Judge(const Console& console, int furthest, double meanX) {
  constexpr double kArena = 8000;   // more than any position in a level is worth
  const auto byte = [&](uint32_t offset) { return Byte(console, offset); };
  const auto word = [&](uint32_t offset) { return Word(console, offset); };
  const uint8_t guardian = byte(kGuardian);
  const double position = word(kHeroX) * 0.5 + furthest * 0.5 + meanX;
  double score = guardian == kGuardianFighting ? kArena : guardian == kGuardianBeaten ? kArena + position : position;
  score += word(kFirefliesAct) * 120.0 + byte(kStomps) * 50.0 + word(kCheckpointX) * 2.0;
  score += byte(kGuardianHits) * 15000.0 + byte(kHearts) * (guardian == kGuardianFighting ? 20000.0 : 600.0);
  score -= byte(kHurts) * 300.0 + byte(kReturns) * 20000.0;
  // No heart left, or below the map: the return to the lantern is coming.
  if (byte(kHearts) == 0 || word(kHeroY) > kMapBottom) score -= 20000.0;
  return byte(kCleared) ? score + 1e6 : score;
}

// The hero's position over the rest of a trial, holding `buttons`; with `untilFooting`, only until
// the hero stands on something, then nothing (so that a jump onto a raft or a lift is judged by
// where it lands, not by running on off the far side). A hero still in the air when the look-ahead
// ends is followed until he lands, or for as long again: a jump is judged by where it ends.
double LookAhead(Console& console, uint32_t lookAhead, uint16_t buttons, bool untilFooting, int furthest, double sum,
                 uint32_t frames) {
  for (uint32_t i = 0;
       (i < lookAhead || (i < 2 * lookAhead && !Byte(console, kFooting))) && !Byte(console, kCleared); ++i) {
    if (untilFooting && Byte(console, kFooting)) buttons = 0;
    PlayFrame(console, buttons);
    furthest = std::max(furthest, Word(console, kHeroX));
    sum += Word(console, kHeroX);
    ++frames;
  }
  return Judge(console, furthest, sum / frames);
}

// One worker's console and the snapshot it takes after a pair of holds.
struct Worker {
  std::unique_ptr<Console> console;
  std::vector<uint8_t> afterPair;
};

// From the start: the two holds, then the better of two look-aheads from where they left the
// game: the second hold kept, or kept until the hero stands.
double Trial(Worker& worker, const std::vector<uint8_t>& start, uint32_t lookAhead, const Hold& first,
             const Hold& second) {
  Console& console = *worker.console;
  Restore(console, start);
  int furthest = Word(console, kHeroX);
  double sum = 0;
  uint32_t frames = 0;
  for (uint32_t i = 0; i < 2 * kStep && !Byte(console, kCleared); ++i) {
    PlayFrame(console, i < kStep ? first.buttons : second.buttons);
    furthest = std::max(furthest, Word(console, kHeroX));
    sum += Word(console, kHeroX);
    ++frames;
  }
  consoleSave(console, worker.afterPair);
  const double kept = LookAhead(console, lookAhead, second.buttons, false, furthest, sum, frames);
  Restore(console, worker.afterPair);
  const double landed = LookAhead(console, lookAhead, second.buttons, true, furthest, sum, frames);
  return std::max(kept, landed);
}

// Every pair's score, the pairs shared out among the workers.
std::vector<double> TryEveryPair(std::vector<Worker>& workers, const std::vector<uint8_t>& start, uint32_t lookAhead) {
  std::vector<double> scores(kHoldCount * kHoldCount);
  std::vector<std::thread> threads;
  for (size_t w = 0; w < workers.size(); ++w) {
    threads.emplace_back([&, w] {
      for (size_t pair = w; pair < scores.size(); pair += workers.size()) {
        scores[pair] = Trial(workers[w], start, lookAhead, kHolds[pair / kHoldCount], kHolds[pair % kHoldCount]);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  return scores;
}

// The first hold of the best pair; a tie keeps the hold already held, else takes the earlier one.
size_t ChooseHold(std::vector<Worker>& workers, const std::vector<uint8_t>& start, uint32_t lookAhead,
                  size_t current) {
  const std::vector<double> scores = TryEveryPair(workers, start, lookAhead);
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

// The console the search plays on, with the game's clock before each frame, and the script it
// writes: a line at each change of the buttons held, keyed to that clock.
class Recorder {
 public:
  explicit Recorder(Console& console) : console_(console) {}
  void Play(uint16_t buttons) { Record(reader_.Before(console_, Frame(console_) + 1), buttons); }
  void Play(InputScript::Player& player) {
    const GameClock clock = reader_.Before(console_, Frame(console_) + 1);
    Record(clock, player.ButtonsFor(clock));
  }
  // The script, with nothing held from the next frame on.
  std::string Finish() {
    GameClockReader ahead = reader_;
    if (held_ != 0) Write(ahead.Before(console_, Frame(console_) + 1), 0);
    return script_.str();
  }

 private:
  void Record(const GameClock& clock, uint16_t buttons) {
    if (buttons != held_ || clock.frame == 1) Write(clock, buttons);
    PlayFrame(console_, buttons);
  }
  void Write(const GameClock& clock, uint16_t buttons) {
    script_ << GameKey(clock, clock.scene == kSceneLevel) << " " << ButtonsText(buttons) << "\n";
    held_ = buttons;
  }

  Console& console_;
  GameClockReader reader_;
  std::ostringstream script_;
  uint16_t held_ = 0;
};

// The comment lines a script begins with.
std::string Heading(const std::string& path) {
  std::ifstream file(path);
  std::string heading;
  for (std::string line; std::getline(file, line) && line.starts_with("#");) heading += line + "\n";
  return heading;
}

}  // namespace

int main(int argc, char** argv) {
  std::string romPath, prefixPath, rekeyPath, outPath;
  uint32_t until = 9000, from = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--rom") romPath = argv[i + 1];
    else if (option == "--prefix") prefixPath = argv[i + 1];
    else if (option == "--rekey") rekeyPath = argv[i + 1];
    else if (option == "--out") outPath = argv[i + 1];
    else if (option == "--until") until = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
    else if (option == "--from") from = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
    else return Fail("unknown option " + option);
  }
  if (prefixPath.empty() == rekeyPath.empty() || outPath.empty()) {
    return Fail("needs --prefix SCRIPT or --rekey SCRIPT, and --out SCRIPT");
  }

  std::vector<uint8_t> romFile;
  CartridgeImage cartridge;
  std::string error;
  if (romPath.empty() ? !BuiltInCartridge(cartridge) : !LoadCartridgeFile(romPath, romFile, cartridge, error))
    return Fail(romPath.empty() ? "no cartridge is built in" : error);
  const std::string& inputPath = rekeyPath.empty() ? prefixPath : rekeyPath;
  InputScript prefix;
  if (!prefix.Load(inputPath, error)) return Fail(error);
  const std::unique_ptr<Console> console = consoleCreate(cartridge.bytes, cartridge.length);
  Recorder recorder(*console);

  InputScript::Player player(prefix);
  if (!rekeyPath.empty()) {
    while (Frame(*console) < until && !player.Done()) recorder.Play(player);
    std::ofstream(outPath) << Heading(rekeyPath) << recorder.Finish();
    return player.Done() ? 0 : Fail("the script's last line was not reached by frame " + std::to_string(until));
  }

  std::vector<Worker> workers(kWorkers);
  for (Worker& worker : workers) worker.console = consoleCreate(cartridge.bytes, cartridge.length);
  const auto started = [&] {
    return from ? Frame(*console) >= from
                : Byte(*console, kScene) == kSceneLevel && Word(*console, kPlayFrames) > 0;
  };
  while (Frame(*console) < until && !started()) recorder.Play(player);

  size_t held = kHoldCount;
  int furthest = Word(*console, kHeroX);
  uint32_t stuck = 0;
  std::vector<uint8_t> start;
  while (Frame(*console) < until && !Byte(*console, kCleared)) {
    consoleSave(*console, start);
    const size_t hold = ChooseHold(workers, start, stuck >= kStuckSteps ? kLongLookAhead : kLookAhead, held);
    held = hold;
    for (uint32_t i = 0; i < kStep; ++i) recorder.Play(kHolds[hold].buttons);
    stuck = Word(*console, kHeroX) > furthest || Byte(*console, kGuardian) == kGuardianFighting ? 0 : stuck + 1;
    furthest = std::max(furthest, Word(*console, kHeroX));
    std::fprintf(stderr, "frame %u: %s, hero at %d, %d fireflies, %d stomps, %d blows, %d returns\n", Frame(*console),
                 kHolds[hold].name, Word(*console, kHeroX), Word(*console, kFirefliesAct), Byte(*console, kStomps),
                 Byte(*console, kHurts), Byte(*console, kReturns));
  }
  std::ofstream(outPath) << Heading(prefixPath) << recorder.Finish();
  if (!Byte(*console, kCleared)) return Fail("the great lantern was not reached by frame " + std::to_string(until));
  return 0;
}
