/*
 * Reads the game-facts file into three stores: top-level named texts in values_, and one map per
 * [level] or [creature] entry in levels_ and creatures_. Parse walks the text line by line. It
 * keeps target pointing at the map being filled and last pointing at the value an indented line
 * extends. It checks each entry's required fields when the next header or the end of text closes
 * that entry. Afterwards every list value has its {name} quotes expanded against the top-level
 * texts, and the counted facts are added; Expand is also what the manual parser runs on each
 * source line.
 */
#include "tools/manual-pages/facts.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

namespace {

// The lists and the fields every entry of each must have.
struct ListKind {
  std::string_view name;
  // Member pointer to the Facts vector that a header of this kind appends to, so one loop handles
  // both lists.
  std::vector<std::map<std::string, std::string>> Facts::*list;
  std::vector<std::string_view> fields;
};

constexpr std::string_view kNumberWords[] = {"no",    "one",  "two", "three",  "four",   "five",  "six",
                                             "seven", "eight", "nine", "ten", "eleven", "twelve"};

std::string NumberWord(size_t count) {
  // Counts past twelve fall back to digits: 3 gives "three", 13 gives "13".
  return count < std::size(kNumberWords) ? std::string(kNumberWords[count]) : std::to_string(count);
}

// Strips spaces, tabs and carriage returns at both ends, so CRLF files read the same; a line of
// only those gives an empty view.
std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Keys may hold only lower-case ASCII letters, digits and underscores, and must not be empty.
bool IsName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// One to eight capital letters A to Z; the password log sizes its boxes from these lengths.
bool IsPassword(std::string_view text) {
  return !text.empty() && text.size() <= 8 && std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

bool Facts::Load(const std::string& path, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = path + ": cannot be read";
    return false;
  }
  // Reads the whole file into memory and reports parse errors under its path.
  return Parse(std::string(std::istreambuf_iterator<char>(file), {}), path, error);
}

bool Facts::Parse(std::string_view text, const std::string& name, std::string& error) {
  const ListKind kinds[] = {
      {"level", &Facts::levels_, {"name", "password", "look", "about"}},
      {"creature", &Facts::creatures_, {"name", "stomp", "about"}},
  };
  // Clearing first means a repeated parse never keeps entries from an earlier one.
  values_.clear();
  levels_.clear();
  creatures_.clear();
  // Key lines go to the top-level texts only until the first list header; after that they go to
  // the current entry, so named texts must come before any [level] or [creature].
  std::map<std::string, std::string>* target = &values_;
  // Reset at each header, so an indented line right after a header fails instead of reaching into
  // the previous entry.
  std::string* last = nullptr;
  const ListKind* kind = nullptr;
  // Header line of the current entry, used for missing fields, which are found only once the entry
  // ends.
  int entryLine = 0;
  auto fail = [&](int line, const std::string& reason) {
    error = name + ":" + std::to_string(line) + ": " + reason;
    return false;
  };
  // Validates the entry being closed; true when none is open yet, that is while still reading
  // top-level texts.
  auto finishEntry = [&]() {
    if (kind == nullptr) return true;
    for (std::string_view field : kind->fields)
      if (!target->contains(std::string(field)))
        return fail(entryLine, "this " + std::string(kind->name) + " has no " + std::string(field));
    // Every field is present by now, so operator[] here only reads; the password must pass
    // IsPassword and stomp must be exactly "yes" or "no".
    if (kind->name == "level" && !IsPassword((*target)["password"]))
      return fail(entryLine, "a password is one to eight capital letters");
    if (kind->name == "creature" && (*target)["stomp"] != "yes" && (*target)["stomp"] != "no")
      return fail(entryLine, "stomp is yes or no");
    return true;
  };

  int number = 0;
  // Using <= yields a final empty line when the text ends with a newline; it is skipped as blank
  // but still counted in number.
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    // Indentation is tested on the untrimmed line; trimmed is non-empty here, so line[0] exists.
    if (line[0] == ' ' || line[0] == '\t') {
      if (last == nullptr) return fail(number, "a continued line with nothing before it");
      // Continued text joins with one space: "about = A dark" then "  cave" gives "A dark cave".
      last->append(" ").append(trimmed);
      continue;
    }
    // A header closes the previous entry before naming the new list; only [level] and [creature]
    // are accepted.
    if (trimmed.front() == '[' && trimmed.back() == ']') {
      if (!finishEntry()) return false;
      const std::string_view list = trimmed.substr(1, trimmed.size() - 2);
      kind = nullptr;
      for (const ListKind& k : kinds)
        if (k.name == list) kind = &k;
      if (kind == nullptr) return fail(number, "unknown list [" + std::string(list) + "]: lists are [level] and [creature]");
      // target points into the vector; appending may move earlier entries, which is why
      // finishEntry runs first and last is cleared below.
      target = &(this->*(kind->list)).emplace_back();
      entryLine = number;
      last = nullptr;
      continue;
    }
    const size_t equals = trimmed.find('=');
    const std::string key(Trim(trimmed.substr(0, equals)));
    if (equals == std::string_view::npos || !IsName(key)) return fail(number, "expected: name = text");
    // Duplicates are checked per map, so the same key may recur in different entries.
    if (target->contains(key)) return fail(number, key + " is given twice");
    // Map nodes do not move when later keys are inserted, so last stays valid for continuation
    // lines.
    last = &((*target)[key] = Trim(trimmed.substr(equals + 1)));
  }
  if (!finishEntry()) return false;
  // Reported at the last line counted, as no single line is at fault.
  if (levels_.empty()) return fail(number, "there must be at least one [level]");

  // The lists' texts may quote facts too; the painter takes them as they stand.
  for (auto* list : {&levels_, &creatures_})
    for (auto& entry : *list)
      for (auto& [key, value] : entry)
        if (!Expand(value, error)) return fail(number, key + ": " + error);

  // The counted facts are stored after the list expansion above, so list texts cannot quote them
  // while the manual source can. Only distinct looks count: looks forest, forest, cave give
  // look_count "two".
  std::set<std::string> looks;
  for (const auto& level : levels_) looks.insert(level.at("look"));
  values_["level_count"] = NumberWord(levels_.size());
  values_["look_count"] = NumberWord(looks.size());
  values_["first_level"] = levels_.front().at("name");
  values_["first_password"] = levels_.front().at("password");
  return true;
}

bool Facts::Expand(std::string& text, std::string& error) const { return Expand(text, error, 0); }

// Replaces each {key} in place. The stored text is first expanded one level deeper, then spliced
// in, and scanning resumes after it so its braces are not read again.
bool Facts::Expand(std::string& text, std::string& error, int depth) const {
  // Facts may quote facts, but not themselves, however far round.
  constexpr int kDeepest = 8;
  for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open)) {
    // The backslash is erased, shifting the brace to open - 1, so the next find from open starts
    // past it: "\{x}" becomes "{x}".
    if (open > 0 && text[open - 1] == '\\') {
      text.erase(open - 1, 1);
      continue;
    }
    const size_t close = text.find('}', open);
    // With no closing brace the key is the rest of the text, brace included, used only in the
    // message.
    const std::string key = close == std::string::npos ? text.substr(open) : text.substr(open + 1, close - open - 1);
    const auto value = values_.find(key);
    if (close == std::string::npos || value == values_.end()) {
      error = "unknown fact {" + key + "}";
      return false;
    }
    std::string replacement = value->second;
    // Loops are caught by depth alone: with a = "{b}" and b = "{a}" the recursion continues until
    // a brace is met eight levels down, and any chain that deep gets this message.
    if (depth == kDeepest) {
      error = "the fact {" + key + "} quotes itself";
      return false;
    }
    if (!Expand(replacement, error, depth + 1)) return false;
    text.replace(open, close - open + 1, replacement);
    open += replacement.size();
  }
  return true;
}
