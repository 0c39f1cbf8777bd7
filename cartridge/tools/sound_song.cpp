// Songs in a small MML dialect. A song file:
//
//   song NAME
//   tempo BPM
//   fm1 @lead v8 o4 l8 q2 c d e f | g2 ...      (lines of a channel are joined in order)
//   drums l8 k h s h ...
//
// Channels fm1..fm5 play FM channels 1 to 5; drums plays the drum samples on channel 6's DAC.
// Commands: @NAME instrument, vN volume (attenuation added to the carriers, 0 loudest), oN
// octave, < and > octave down and up, lN default length (1 whole, 4 quarter, 8 eighth, 12
// eighth triplet ...; dots allowed), qN release the note N ticks before its end (0: legato),
// notes a-g with + or # (sharp) and - (flat), r rest, ^ tie (lengthens the last note or rest),
// [ ... ]N repeat, L loop point (the channel jumps back there at its end; without it, to its
// start), ! end (the channel stops there instead of looping: for jingles), | bar line
// (ignored). On the drums channel the notes are the drums' keys.
//
// Channel stream bytes (durations in ticks of 1/24 quarter note):
//   0x00 D        rest D ticks           0x01..0x7F D  note (octave << 4 | semitone + 1) or drum
//   0x80 I        instrument I           0x81 V        volume V
//   0x82 G        gate G                 0x84 D        hold the sounding note D ticks more
//   0xFE          end of the channel     0xFF LO HI    jump to the Z80 address LO HI

#include <cctype>
#include <cmath>
#include <cstdio>

#include "sound_bank.h"

namespace {

struct Event {
  uint8_t command;   // 0 note or rest, else a command byte
  uint8_t value;     // note byte, or the command's argument
  int ticks;         // notes and rests only
};

struct ChannelParser {
  const SourceFile& file;
  int line;
  const std::string& text;
  bool drums;
  const NamedIndex& instruments;
  const std::string& drumKeys;
  size_t pos = 0;
  int octave = 4;
  int length = 24;
  int loopEvent = -1;
  bool ended = false;
  std::vector<Event> events = {};

  [[noreturn]] void error(const std::string& message) {
    failAt(file, line, message + " at '" + text.substr(pos, 12) + "'");
  }

  bool more() const { return pos < text.size(); }

  int number(int fallback) {
    if (!more() || !std::isdigit(static_cast<unsigned char>(text[pos]))) return fallback;
    int value = 0;
    while (more() && std::isdigit(static_cast<unsigned char>(text[pos]))) value = value * 10 + (text[pos++] - '0');
    return value;
  }

  int duration(int fallback) {
    int ticks = fallback;
    int divisor = number(0);
    if (divisor) {
      if (96 % divisor) error("length must divide a whole note of 96 ticks");
      ticks = 96 / divisor;
    }
    for (int add = ticks / 2; more() && text[pos] == '.'; add /= 2, ++pos) ticks += add;
    return ticks;
  }

  void parse(int depth) {
    while (more()) {
      char c = text[pos++];
      if (std::isspace(static_cast<unsigned char>(c)) || c == '|') continue;
      if (ended) error("nothing may follow the end '!'");
      if (c == '!') {
        if (depth) error("end inside a repeat");
        ended = true;
        continue;
      }
      if (c == ']') {
        if (depth == 0) error("']' without '['");
        return;
      }
      if (c == '[') {
        size_t start = events.size();
        parse(depth + 1);
        int times = number(2);
        std::vector<Event> body(events.begin() + static_cast<long>(start), events.end());
        for (int i = 1; i < times; ++i) events.insert(events.end(), body.begin(), body.end());
        continue;
      }
      if (c == 'L') {
        if (depth) error("loop point inside a repeat");
        loopEvent = static_cast<int>(events.size());
        continue;
      }
      if (c == '^') {
        if (events.empty() || events.back().command) error("tie without a note");
        events.back().ticks += duration(length);
        continue;
      }
      if (c == 'l') { length = duration(length); continue; }
      if (c == 'r') { events.push_back({0, 0, duration(length)}); continue; }
      if (c == 'v') { events.push_back({0x81, static_cast<uint8_t>(number(0)), 0}); continue; }
      if (c == 'q') { events.push_back({0x82, static_cast<uint8_t>(number(0)), 0}); continue; }
      if (drums) {
        size_t drum = drumKeys.find(c);
        if (drum == std::string::npos) error("unknown drum");
        events.push_back({0, static_cast<uint8_t>(drum + 1), duration(length)});
        continue;
      }
      if (c == 'o') { octave = number(4); continue; }
      if (c == '<') { --octave; continue; }
      if (c == '>') { ++octave; continue; }
      if (c == '@') {
        size_t start = pos;
        while (more() && (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '_')) ++pos;
        int index = instruments.find(text.substr(start, pos - start));
        if (index < 0) error("unknown instrument");
        events.push_back({0x80, static_cast<uint8_t>(index), 0});
        continue;
      }
      static const int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};   // a b c d e f g
      if (c < 'a' || c > 'g') error("unknown command");
      int semitone = kSemitones[c - 'a'];
      int noteOctave = octave;
      for (; more() && (text[pos] == '+' || text[pos] == '#' || text[pos] == '-'); ++pos) semitone += text[pos] == '-' ? -1 : 1;
      if (semitone < 0) semitone += 12, --noteOctave;
      if (semitone > 11) semitone -= 12, ++noteOctave;
      if (noteOctave < 0 || noteOctave > 7) error("note out of range");
      events.push_back({0, static_cast<uint8_t>(noteOctave << 4 | (semitone + 1)), duration(length)});
    }
    if (depth) error("'[' without ']'");
  }
};

int loopTicks(const std::vector<Event>& events, int from) {
  int ticks = 0;
  for (size_t i = static_cast<size_t>(from); i < events.size(); ++i) ticks += events[i].ticks;
  return ticks;
}

}  // namespace

int noteNumber(const std::string& name) {
  static const int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};
  if (name.size() < 2 || name[0] < 'a' || name[0] > 'g') return -1;
  int semitone = kSemitones[name[0] - 'a'];
  size_t pos = 1;
  for (; pos < name.size() && (name[pos] == '#' || name[pos] == 'b'); ++pos) semitone += name[pos] == 'b' ? -1 : 1;
  if (pos + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[pos]))) return -1;
  return (name[pos] - '0') * 12 + semitone;
}

std::vector<BankPiece> compileSong(const std::string& path, const NamedIndex& instruments, const std::string& drumKeys,
                                   std::string& songName) {
  static const char* const kChannels[6] = {"fm1", "fm2", "fm3", "fm4", "fm5", "drums"};
  SourceFile file = readSource(path);
  double bpm = 0;
  std::string text[6];
  int firstLine[6] = {};
  for (const SourceLine& line : file.lines) {
    const std::string& head = line.words[0];
    if (head == "song" && line.words.size() == 2) { songName = line.words[1]; continue; }
    if (head == "tempo" && line.words.size() == 2) { bpm = parseInt(file, line.number, line.words[1]); continue; }
    int channel = -1;
    for (int i = 0; i < 6; ++i)
      if (head == kChannels[i]) channel = i;
    if (channel < 0) failAt(file, line.number, "expected song, tempo or a channel name");
    if (text[channel].empty()) firstLine[channel] = line.number;
    text[channel] += line.text.substr(head.size()) + " ";
  }
  if (songName.empty() || bpm <= 0) fail(path + ": needs a song name and a tempo");
  double ticksPerSecond = bpm * kTicksPerQuarter / 60.0;
  long tempo = std::lround(ticksPerSecond * 256.0 / kBaseTickRate);
  if (tempo < 1 || tempo > 255) fail(path + ": tempo out of the driver's range");

  BankPiece header{"song:" + songName, {static_cast<uint8_t>(tempo), 0}, {}};
  std::vector<BankPiece> streams;
  int referenceLoop = -1;
  for (int channel = 0; channel < 6; ++channel) {
    size_t slot = header.bytes.size();
    header.bytes.push_back(0);
    header.bytes.push_back(0);
    if (text[channel].empty()) continue;
    ChannelParser parser{file, firstLine[channel], text[channel], channel == 5, instruments, drumKeys};
    parser.parse(0);
    int loopFrom = parser.loopEvent < 0 ? 0 : parser.loopEvent;
    // Looping channels should come round together; the channels of a jingle end when they like.
    if (!parser.ended) {
      int ticks = loopTicks(parser.events, loopFrom);
      if (ticks == 0) failAt(file, firstLine[channel], "channel has no notes to loop");
      if (referenceLoop < 0) referenceLoop = ticks;
      else if (ticks != referenceLoop)
        std::fprintf(stderr, "%s: warning: %s loops after %d ticks, others after %d\n", path.c_str(), kChannels[channel],
                     ticks, referenceLoop);
    }

    BankPiece stream{header.name + ":" + kChannels[channel], {}, {}};
    size_t loopOffset = 0;
    for (size_t i = 0; i < parser.events.size(); ++i) {
      if (static_cast<int>(i) == loopFrom) loopOffset = stream.bytes.size();
      const Event& e = parser.events[i];
      if (e.command) {
        stream.bytes.push_back(e.command);
        stream.bytes.push_back(e.value);
        continue;
      }
      int left = e.ticks;
      stream.bytes.push_back(e.value);
      stream.bytes.push_back(static_cast<uint8_t>(std::min(left, 255)));
      for (left -= 255; left > 0; left -= 255) {
        stream.bytes.push_back(e.value ? 0x84 : 0x00);
        stream.bytes.push_back(static_cast<uint8_t>(std::min(left, 255)));
      }
    }
    if (parser.ended) {
      stream.bytes.push_back(0xFE);
    } else {
      stream.bytes.push_back(0xFF);
      stream.fixups.push_back({stream.bytes.size(), stream.name, static_cast<uint32_t>(loopOffset)});
      stream.bytes.push_back(0);
      stream.bytes.push_back(0);
    }
    header.fixups.push_back({slot, stream.name, 0});
    streams.push_back(std::move(stream));
  }
  streams.insert(streams.begin(), std::move(header));
  return streams;
}
