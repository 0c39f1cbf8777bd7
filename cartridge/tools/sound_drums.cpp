// Drum samples, synthesised from a short description each:
//
//   drum KEY NAME length=MS tone=HZ_START..HZ_END sweep=MS tonedecay=MS noise=LEVEL noisedecay=MS
//        gain=G bright=0|1
//
// A sine whose pitch falls from the start to the end frequency (exponentially, time constant
// `sweep`) and fades with `tonedecay`, plus white noise at LEVEL fading with `noisedecay`
// (differentiated when bright, for hats), soft-clipped and stored as unsigned 8-bit samples at
// the rate the driver plays them.

#include <cmath>
#include <map>

#include "sound_bank.h"

namespace {

double field(const SourceFile& file, int line, const std::map<std::string, std::string>& fields, const std::string& key,
             double fallback) {
  auto found = fields.find(key);
  if (found == fields.end()) return fallback;
  try {
    return std::stod(found->second);
  } catch (...) {
    failAt(file, line, "bad value for " + key);
  }
}

}  // namespace

std::vector<BankPiece> readDrums(const std::string& path, NamedIndex& names, std::string& keys) {
  SourceFile file = readSource(path);
  std::vector<BankPiece> drums;
  for (const SourceLine& line : file.lines) {
    if (line.words.size() < 4 || line.words[0] != "drum" || line.words[1].size() != 1)
      failAt(file, line.number, "expected: drum KEY NAME key=value...");
    std::map<std::string, std::string> fields;
    for (size_t i = 3; i < line.words.size(); ++i) {
      size_t eq = line.words[i].find('=');
      if (eq == std::string::npos) failAt(file, line.number, "expected key=value: " + line.words[i]);
      fields[line.words[i].substr(0, eq)] = line.words[i].substr(eq + 1);
    }
    double startHz = 0, endHz = 0;
    if (fields.count("tone")) {
      const std::string& tone = fields["tone"];
      size_t dots = tone.find("..");
      if (dots == std::string::npos) failAt(file, line.number, "tone=START..END");
      startHz = std::stod(tone.substr(0, dots));
      endHz = std::stod(tone.substr(dots + 2));
    }
    const double length = field(file, line.number, fields, "length", 100) / 1000.0;
    const double sweep = field(file, line.number, fields, "sweep", 30) / 1000.0;
    const double toneDecay = field(file, line.number, fields, "tonedecay", 60) / 1000.0;
    const double noise = field(file, line.number, fields, "noise", 0);
    const double noiseDecay = field(file, line.number, fields, "noisedecay", 40) / 1000.0;
    const double gain = field(file, line.number, fields, "gain", 1);
    const bool bright = field(file, line.number, fields, "bright", 0) != 0;

    BankPiece drum{"drum:" + line.words[2], {}, {}};
    const int count = static_cast<int>(length * kDrumRate);
    double phase = 0, previousNoise = 0;
    uint32_t seed = 0x1234567u + static_cast<uint32_t>(line.words[1][0]);
    for (int i = 0; i < count; ++i) {
      double t = i / kDrumRate;
      double frequency = endHz + (startHz - endHz) * std::exp(-t / sweep);
      phase += 2 * M_PI * frequency / kDrumRate;
      double tone = startHz > 0 ? std::sin(phase) * std::exp(-t / toneDecay) : 0;
      seed = seed * 1664525u + 1013904223u;
      double white = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
      double hiss = bright ? (white - previousNoise) * 0.5 : white;
      previousNoise = white;
      double fadeOut = std::min(1.0, (count - i) / (0.004 * kDrumRate));   // no click at the end
      double s = std::tanh(gain * (tone + noise * hiss * std::exp(-t / noiseDecay))) * fadeOut;
      drum.bytes.push_back(static_cast<uint8_t>(std::lround(128 + s * 127)));
    }
    if (names.find(line.words[2]) >= 0 || keys.find(line.words[1][0]) != std::string::npos)
      failAt(file, line.number, "drum defined twice");
    names.names.push_back(line.words[2]);
    keys += line.words[1][0];
    drums.push_back(std::move(drum));
  }
  return drums;
}
