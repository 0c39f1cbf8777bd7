// FM instrument patches.
//
//   instrument NAME
//   algorithm A feedback F
//   op1 AR DR SR RR SL TL KS MUL DT AM SSG
//   op2 ...   op3 ...   op4 ...
//
// op1..op4 are the chip's operators 1 to 4. The patch record the driver loads holds the
// FEEDBACK_ALGO byte, then the 0x30, 0x40, ... 0x90 registers of the four operators in register
// order (operator 1, 3, 2, 4), then a mask of the carriers in that same order, which take the
// channel volume.

#include "sound_bank.h"

namespace {

const int kRegisterOrder[4] = {0, 2, 1, 3};   // operator index for register offsets 0, 4, 8, 0xC
const uint8_t kCarriers[8] = {0x8, 0x8, 0x8, 0x8, 0xA, 0xE, 0xE, 0xF};   // by operator bit (op1 = bit 0)

struct Operator {
  int ar, dr, sr, rr, sl, tl, ks, mul, dt, am, ssg;
};

}  // namespace

int NamedIndex::find(const std::string& name) const {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

std::vector<BankPiece> readInstruments(const std::string& path, NamedIndex& names) {
  SourceFile file = readSource(path);
  std::vector<BankPiece> patches;
  for (size_t next = 0; next < file.lines.size();) {
    const SourceLine& head = file.lines[next++];
    if (head.words.size() != 2 || head.words[0] != "instrument") failAt(file, head.number, "expected: instrument NAME");
    if (next + 5 > file.lines.size()) failAt(file, head.number, "incomplete instrument");
    const SourceLine& algo = file.lines[next++];
    if (algo.words.size() != 4 || algo.words[0] != "algorithm" || algo.words[2] != "feedback")
      failAt(file, algo.number, "expected: algorithm A feedback F");
    int algorithm = parseInt(file, algo.number, algo.words[1]);
    int feedback = parseInt(file, algo.number, algo.words[3]);
    if (algorithm < 0 || algorithm > 7 || feedback < 0 || feedback > 7) failAt(file, algo.number, "out of range");
    Operator ops[4];
    for (int op = 0; op < 4; ++op) {
      const SourceLine& line = file.lines[next++];
      if (line.words.size() != 12 || line.words[0] != "op" + std::to_string(op + 1))
        failAt(file, line.number, "expected: op" + std::to_string(op + 1) + " and 11 values");
      int v[11];
      for (int i = 0; i < 11; ++i) v[i] = parseInt(file, line.number, line.words[static_cast<size_t>(i + 1)]);
      ops[op] = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]};
      const Operator& o = ops[op];
      if (o.ar > 31 || o.dr > 31 || o.sr > 31 || o.rr > 15 || o.sl > 15 || o.tl > 127 || o.ks > 3 || o.mul > 15 ||
          o.dt > 7 || o.am > 1 || o.ssg > 15)
        failAt(file, line.number, "operator value out of range");
    }
    BankPiece patch{"patch:" + head.words[1], {}, {}};
    patch.bytes.push_back(static_cast<uint8_t>(feedback << 3 | algorithm));
    for (int reg = 0; reg < 7; ++reg) {
      for (int slot = 0; slot < 4; ++slot) {
        const Operator& o = ops[kRegisterOrder[slot]];
        int value = 0;
        switch (reg) {
          case 0: value = o.dt << 4 | o.mul; break;
          case 1: value = o.tl; break;
          case 2: value = o.ks << 6 | o.ar; break;
          case 3: value = o.am << 7 | o.dr; break;
          case 4: value = o.sr; break;
          case 5: value = o.sl << 4 | o.rr; break;
          case 6: value = o.ssg; break;
        }
        patch.bytes.push_back(static_cast<uint8_t>(value));
      }
    }
    uint8_t mask = 0;
    for (int slot = 0; slot < 4; ++slot)
      if (kCarriers[algorithm] >> kRegisterOrder[slot] & 1) mask = static_cast<uint8_t>(mask | 1 << slot);
    patch.bytes.push_back(mask);
    if (names.find(head.words[1]) >= 0) failAt(file, head.number, "instrument defined twice");
    names.names.push_back(head.words[1]);
    patches.push_back(std::move(patch));
  }
  return patches;
}
