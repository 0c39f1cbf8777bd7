#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reading the converters' text sources and writing their outputs. Every failure ends the tool
// with a message that names the file and line, so the build stops at the faulty source.

struct SourceLine {
  int number;                       // 1-based line number in the file
  std::string text;                 // without trailing comment and white space
  std::vector<std::string> words;   // text split on white space
};

struct SourceFile {
  std::string path;
  std::vector<SourceLine> lines;    // non-empty lines only
};

// Loads a text source: ';' starts a comment, blank lines are dropped.
SourceFile readSource(const std::string& path);

[[noreturn]] void failAt(const SourceFile& file, int line, const std::string& message);
[[noreturn]] void fail(const std::string& message);

int parseInt(const SourceFile& file, int line, const std::string& word);

void writeBinary(const std::string& path, const std::vector<uint8_t>& bytes);
void writeText(const std::string& path, const std::string& text);

void putWord(std::vector<uint8_t>& out, uint32_t value);   // big-endian 16 bits
void putLong(std::vector<uint8_t>& out, uint32_t value);   // big-endian 32 bits

// Upper-case C identifier made from a name ("level1" -> "LEVEL1").
std::string macroName(const std::string& name);
