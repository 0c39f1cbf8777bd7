#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Facts about the game that the manual states: named texts ("hearts = three") and lists of
// entries ("[level]" followed by its own named texts). A line that starts with a space continues
// the text of the line before; "#" starts a comment line.
//
// Besides the named texts, the manual may use these, counted from the lists: level_count and
// look_count (in words: "four"), first_level and first_password.
class Facts {
 public:
  // False with "FILE:LINE: reason" when a line is not understood or an entry lacks a field.
  bool Load(const std::string& path, std::string& error);
  bool Parse(std::string_view text, const std::string& name, std::string& error);

  const std::vector<std::map<std::string, std::string>>& Levels() const { return levels_; }
  const std::vector<std::map<std::string, std::string>>& Creatures() const { return creatures_; }

  // Replaces every {name} by its text; false with the reason at an unknown name. "\{" stands
  // for "{" itself.
  bool Expand(std::string& text, std::string& error) const;

 private:
  bool Expand(std::string& text, std::string& error, int depth) const;

  std::map<std::string, std::string> values_;
  std::vector<std::map<std::string, std::string>> levels_;
  std::vector<std::map<std::string, std::string>> creatures_;
};
