/*
 * Reads a converter's text source into numbered lines with comments and edge white space removed
 * and each line split into words. Any bad input stops the tool with a message, giving file and
 * line where known. parseInt and failAt take the SourceFile that readSource returned and the
 * number stored in one of its lines. putWord and putLong build big-endian byte vectors for
 * writeBinary, which, like writeText, leaves a file untouched when its bytes are the same.
 */
#include "source_text.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

SourceFile readSource(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail("cannot read " + path);
  SourceFile file{path, {}};
  std::string raw;
  // Every physical line is counted, blank and comment-only ones included, so the numbers in
  // messages match the file.
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    // Everything from the first ';' on is cut off, so no line's text or words can contain a ';'.
    size_t comment = raw.find(';');
    if (comment != std::string::npos) raw.erase(comment);
    while (!raw.empty() && std::isspace(static_cast<unsigned char>(raw.back()))) raw.pop_back();
    size_t start = 0;
    while (start < raw.size() && std::isspace(static_cast<unsigned char>(raw[start]))) ++start;
    raw.erase(0, start);
    if (raw.empty()) continue;
    SourceLine line{number, raw, {}};
    std::istringstream words(raw);
    for (std::string word; words >> word;) line.words.push_back(word);
    file.lines.push_back(std::move(line));
  }
  return file;
}

void failAt(const SourceFile& file, int line, const std::string& message) {
  std::fprintf(stderr, "%s:%d: %s\n", file.path.c_str(), line, message.c_str());
  std::exit(1);
}

void fail(const std::string& message) {
  std::fprintf(stderr, "error: %s\n", message.c_str());
  std::exit(1);
}

int parseInt(const SourceFile& file, int line, const std::string& word) {
  char* end = nullptr;
  // Base 0 accepts "31", "0x1F" for 31 and "010" for octal 8. For "12px", end stops on 'p' and the
  // word fails. For an empty word, end rests on the terminator, which is why the empty check is
  // needed.
  long value = std::strtol(word.c_str(), &end, 0);
  if (word.empty() || *end != '\0') failAt(file, line, "expected a number, found '" + word + "'");
  return static_cast<int>(value);
}

// An output whose bytes did not change keeps its time stamp, so that the build (which re-checks
// custom command outputs) does not recompile what depends on it.
static void writeIfChanged(const std::string& path, const std::string& content) {
  std::ifstream old(path, std::ios::binary);
  if (old && std::string(std::istreambuf_iterator<char>(old), std::istreambuf_iterator<char>()) == content) return;
  old.close();
  std::ofstream out(path, std::ios::binary);
  out << content;
  if (!out) fail("cannot write " + path);
}

void writeBinary(const std::string& path, const std::vector<uint8_t>& bytes) {
  writeIfChanged(path, std::string(bytes.begin(), bytes.end()));
}

void writeText(const std::string& path, const std::string& text) { writeIfChanged(path, text); }

void putWord(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

void putLong(std::vector<uint8_t>& out, uint32_t value) {
  // High word first, so 0x12345678 appends 12 34 56 78.
  putWord(out, value >> 16);
  putWord(out, value & 0xFFFF);
}

std::string macroName(const std::string& name) {
  std::string macro;
  // A character that is not a letter or digit becomes '_', so "level-1 a" gives "LEVEL_1_A".
  for (char c : name) macro += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(c)) : '_';
  return macro;
}
