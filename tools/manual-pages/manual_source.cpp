/*
 * Turns the manual's line-based markup into Pages of Blocks. ParseManual feeds lines in order to a
 * Parser. It skips lines whose trimmed text starts with "//" and expands {fact} quotes in each
 * line first, so expanded text is parsed like written text. The Parser keeps a stack of block
 * lists (the page's own, then any open asides and boxes) that new blocks go into. It also tracks
 * an open block that the following line may extend, a raw window that takes lines until @end, and
 * one-shot flags from @centre and @dropcap. Finish must follow the last line to catch blocks left
 * open.
 */
#include "tools/manual-pages/manual_source.h"

#include <algorithm>
#include <charconv>

namespace {

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The first word and the rest.
std::pair<std::string_view, std::string_view> SplitWord(std::string_view text) {
  // Splits at the first space only and trims the rest: "@space  12" gives "@space" and "12"; a tab
  // is not a separator.
  text = Trim(text);
  const size_t space = text.find(' ');
  if (space == std::string_view::npos) return {text, {}};
  return {text.substr(0, space), Trim(text.substr(space))};
}

bool ParseNumber(std::string_view text, float& value) {
  // The whole text must be a number; empty text or trailing characters fail.
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  return failure == std::errc() && end == text.data() + text.size();
}

// "40%" as 0.4.
bool ParsePercent(std::string_view text, float& fraction) {
  if (text.empty() || text.back() != '%' || !ParseNumber(text.substr(0, text.size() - 1), fraction)) return false;
  fraction /= 100;
  // Only (0, 1] is a width: "0%" and "150%" fail, "100%" gives 1.
  return fraction > 0 && fraction <= 1;
}

// The cells of a table row "| a | b |".
std::vector<std::string> Cells(std::string_view row) {
  // The first character is dropped as the opening bar, and a trailing bar too, so "| a | b |"
  // gives "a" and "b".
  row = Trim(row);
  row.remove_prefix(1);
  if (!row.empty() && row.back() == '|') row.remove_suffix(1);
  std::vector<std::string> cells;
  // Using <= keeps an empty last cell: "| a |  |" gives "a" and "".
  for (size_t start = 0; start <= row.size();) {
    const size_t bar = std::min(row.find('|', start), row.size());
    cells.emplace_back(Trim(row.substr(start, bar - start)));
    start = bar + 1;
  }
  return cells;
}

bool IsRule(const std::vector<std::string>& cells) {
  // A rule such as "| --- | --- |" needs every cell non-empty and all dashes; one blank cell makes
  // it an ordinary row.
  return std::all_of(cells.begin(), cells.end(), [](const std::string& cell) {
    return !cell.empty() && cell.find_first_not_of('-') == std::string::npos;
  });
}

// A numbered item "12. text": the text after the number.
bool NumberedItem(std::string_view line, std::string_view& text) {
  const size_t dot = line.find(". ");
  // The number is one to three digits followed by ". ": "12. Jump" gives "Jump", while "1000. x"
  // is left as a paragraph.
  if (dot == 0 || dot == std::string_view::npos || dot > 3) return false;
  if (!std::all_of(line.begin(), line.begin() + dot, [](char c) { return c >= '0' && c <= '9'; })) return false;
  text = Trim(line.substr(dot + 2));
  return true;
}

struct Simple {
  std::string_view name;
  Block::Kind kind;
};
// Directives that add a block with no arguments; any arguments given are ignored.
constexpr Simple kSimpleBlocks[] = {
    {"@levels", Block::Kind::Levels},
    {"@creatures", Block::Kind::Creatures},
    {"@password-log", Block::Kind::PasswordLog},
    {"@contents", Block::Kind::Contents},
    {"@controller", Block::Kind::Controller},
};

struct TextBlock {
  std::string_view name;
  Block::Kind kind;
};
// Directives whose whole argument string becomes the block's text, which must not be empty.
constexpr TextBlock kTextBlocks[] = {
    {"@title", Block::Kind::Title},
    {"@subtitle", Block::Kind::Subtitle},
    {"@badge", Block::Kind::Badge},
    {"@imprint", Block::Kind::Imprint},
    {"@upside-down", Block::Kind::UpsideDown},
    {"@passwords-upside-down", Block::Kind::PasswordsUpsideDown},
};

class Parser {
 public:
  Parser(std::vector<Page>& pages, std::string& error) : pages_(pages), error_(error) {}

  // Takes the untrimmed line, because its indentation tells a continued list item from a new
  // paragraph.
  bool Line(int number, std::string_view line) {
    number_ = number;
    const std::string_view text = Trim(line);
    // Inside @window every non-blank line is kept trimmed and as it stands until @end, even lines
    // starting with @ or #.
    if (raw_ != nullptr && text != "@end") {
      if (!text.empty()) raw_->items.emplace_back(text);
      return true;
    }
    // A blank line ends the open paragraph, list or table, so the next line starts a new block.
    if (text.empty()) {
      open_ = nullptr;
      return true;
    }
    if (text[0] == '@') return Directive(text);
    if (containers_.empty()) return Fail("text before the first @cover or @page");
    std::string_view item;
    // Only "# " and "## " mark headings; "### x" or "#x" fall through to paragraph text.
    if (text.starts_with("# ") || text.starts_with("## ")) {
      Block& heading = Add(text[1] == '#' ? Block::Kind::Subheading : Block::Kind::Heading);
      // Heading text is everything after the first space: "## Moving about" gives "Moving about".
      heading.text = Trim(text.substr(text.find(' ')));
      // A pending @centre goes to the next heading or paragraph and is then cleared; lists, tables
      // and other blocks leave it pending.
      heading.centred = centreNext_;
      centreNext_ = false;
    } else if (text.starts_with("- ")) {
      ListItem(Block::Kind::Bullets, Trim(text.substr(2)));
    } else if (NumberedItem(text, item)) {
      ListItem(Block::Kind::Numbered, item);
    } else if (text[0] == '|') {
      TableRow(text);
    } else if (open_ != nullptr && open_->kind == Block::Kind::Paragraph) {
      open_->text.append(" ").append(text);
    } else if (open_ != nullptr && (open_->kind == Block::Kind::Bullets || open_->kind == Block::Kind::Numbered) &&
               (line[0] == ' ' || line[0] == '\t')) {
      open_->items.back().append(" ").append(text);
    } else {
      Block& paragraph = Add(Block::Kind::Paragraph);
      paragraph.text = text;
      paragraph.centred = centreNext_;
      paragraph.dropCap = dropCapNext_;
      centreNext_ = dropCapNext_ = false;
      open_ = &paragraph;
      return true;
    }
    return true;
  }

  // Fails if a window, aside or box is still open; having no pages at all is not an error here.
  bool Finish() {
    if (raw_ != nullptr || containers_.size() > 1) return Fail("a block is not closed with @end");
    return true;
  }

 private:
  bool Fail(const std::string& reason) {
    error_ = std::to_string(number_) + ": " + reason;
    return false;
  }

  // Each new block closes the open one and goes into the innermost container. Blocks are only ever
  // added there, so pointers to outer lists and their blocks stay valid while it grows.
  Block& Add(Block::Kind kind) {
    open_ = nullptr;
    Block& block = containers_.back()->emplace_back();
    block.kind = kind;
    block.line = number_;
    return block;
  }

  // Consecutive items of one kind share a block; a bullet after a numbered item starts a new list.
  void ListItem(Block::Kind kind, std::string_view text) {
    if (open_ == nullptr || open_->kind != kind) {
      Block& list = Add(kind);
      open_ = &list;
    }
    open_->items.emplace_back(text);
  }

  void TableRow(std::string_view text) {
    std::vector<std::string> cells = Cells(text);
    if (open_ == nullptr || open_->kind != Block::Kind::Table) {
      Block& table = Add(Block::Kind::Table);
      open_ = &table;
    }
    // A dash row right after the first row marks that row as a header and is dropped; a dash row
    // anywhere else is stored as data.
    if (open_->rows.size() == 1 && IsRule(cells)) {
      open_->header = true;
      return;
    }
    open_->rows.push_back(std::move(cells));
  }

  // "NAME WIDTH% [crop:X,Y,W,H] caption..." of a picture or an aside.
  bool PictureArguments(Block& block, std::string_view arguments) {
    const auto [name, rest] = SplitWord(arguments);
    auto [width, caption] = SplitWord(rest);
    // "fill" takes the room left instead of a percentage and is allowed only for a @picture among
    // the page's own blocks; an aside has already pushed its container, so it never qualifies.
    block.fill = width == "fill";
    if (block.fill && (block.kind != Block::Kind::Picture || containers_.size() > 1))
      return Fail("only a picture among the page's own blocks can fill the room left");
    if (name.empty() || !(block.fill || ParsePercent(width, block.width)))
      return Fail("expected: NAME WIDTH% or fill, and a caption");
    block.picture = name;
    const auto [first, afterCrop] = SplitWord(caption);
    // An optional first caption word crop:X,Y,W,H is taken out of the caption;
    // "crop:10,20,300,200" sets the four crop values to 10, 20, 300 and 200.
    if (first.starts_with("crop:")) {
      std::string_view numbers = first.substr(5);
      for (int i = 0; i < 4; ++i) {
        const size_t comma = std::min(numbers.find(','), numbers.size());
        const auto [end, failure] = std::from_chars(numbers.data(), numbers.data() + comma, block.crop[i]);
        // Each of the first three numbers must end at a comma and the fourth at the end of the
        // word, so "crop:1,2,3" and "crop:1,2,3,4,5" both fail.
        if (failure != std::errc() || end != numbers.data() + comma || (i == 3) != (comma == numbers.size()))
          return Fail("expected: crop:X,Y,WIDTH,HEIGHT");
        // min keeps remove_prefix in range after the last number, where no comma follows.
        numbers.remove_prefix(std::min(comma + 1, numbers.size()));
      }
      if (block.crop[2] <= 0 || block.crop[3] <= 0) return Fail("a crop needs a width and a height");
      caption = afterCrop;
    }
    block.text = caption;
    return true;
  }

  // Handles a line starting with @; every directive except @cover and @page needs a page already
  // started.
  bool Directive(std::string_view text) {
    const auto [name, arguments] = SplitWord(text);
    if (name == "@cover" || name == "@page") {
      // A page cannot start while a block is open; on success the container stack restarts at the
      // new page's blocks.
      if (containers_.size() > 1 || raw_ != nullptr) return Fail("a block is not closed with @end");
      if (name == "@page" && arguments.empty()) return Fail("@page needs its chapter's name");
      Page& page = pages_.emplace_back();
      page.cover = name == "@cover";
      page.chapter = arguments;
      page.line = number_;
      containers_ = {&page.blocks};
      open_ = nullptr;
      return true;
    }
    if (containers_.empty()) return Fail("a block before the first @cover or @page");
    if (name == "@end") {
      // @end closes a window first, then the innermost aside or box; the page's own list is never
      // closed this way.
      if (raw_ != nullptr) {
        raw_ = nullptr;
      } else if (containers_.size() > 1) {
        containers_.pop_back();
      } else {
        return Fail("@end without a block to close");
      }
      open_ = nullptr;
      return true;
    }
    if (name == "@picture") return PictureArguments(Add(Block::Kind::Picture), arguments);
    if (name == "@aside") {
      const auto [side, rest] = SplitWord(arguments);
      if (side != "left" && side != "right") return Fail("@aside left or right");
      Block& aside = Add(Block::Kind::Aside);
      aside.right = side == "right";
      containers_.push_back(&aside.children);
      return PictureArguments(aside, rest);
    }
    if (name == "@mark") return AddMark(arguments);
    if (name == "@box") {
      Block& box = Add(Block::Kind::Box);
      box.text = arguments;
      containers_.push_back(&box.children);
      return true;
    }
    if (name == "@window") {
      Block& window = Add(Block::Kind::Window);
      window.text = arguments;
      // From here until @end, Line stores each line in this window's items.
      raw_ = &window;
      return true;
    }
    if (name == "@space") {
      Block& space = Add(Block::Kind::Space);
      // Takes a plain number with no unit, as in "@space 24".
      if (!ParseNumber(arguments, space.space)) return Fail("@space needs a number of pixels");
      return true;
    }
    // @centre and @dropcap add no block; they set flags for the next paragraph (and, for @centre,
    // the next heading too).
    if (name == "@centre") {
      centreNext_ = true;
      return true;
    }
    if (name == "@dropcap") {
      dropCapNext_ = true;
      return true;
    }
    for (const Simple& simple : kSimpleBlocks) {
      if (name != simple.name) continue;
      Add(simple.kind);
      return true;
    }
    for (const TextBlock& block : kTextBlocks) {
      if (name != block.name) continue;
      if (arguments.empty()) return Fail(std::string(name) + " needs its text");
      Add(block.kind).text = arguments;
      return true;
    }
    return Fail("unknown block " + std::string(name));
  }

  bool AddMark(std::string_view arguments) {
    // Marks attach to the last block in the innermost container, which must be a picture.
    std::vector<Block>& blocks = *containers_.back();
    Block* picture = blocks.empty() ? nullptr : &blocks.back();
    if (picture == nullptr || picture->kind != Block::Kind::Picture) return Fail("@mark must follow a @picture");
    const auto [number, rest] = SplitWord(arguments);
    const auto [x, y] = SplitWord(rest);
    Mark mark;
    float value = 0;
    if (!ParseNumber(number, value) || !ParseNumber(x, mark.x) || !ParseNumber(y, mark.y)) return Fail("expected: @mark N X Y");
    // The number is read as a float and truncated: "@mark 2 140 80" gives mark 2 at 140, 80.
    mark.number = static_cast<int>(value);
    picture->marks.push_back(mark);
    return true;
  }

  std::vector<Page>& pages_;
  std::string& error_;
  // Line now being parsed, used by Add and Fail.
  int number_ = 0;
  std::vector<std::vector<Block>*> containers_;   // the page's blocks, then open asides and boxes
  Block* open_ = nullptr;   // the paragraph, list or table that the next line may extend
  Block* raw_ = nullptr;    // a window drawing, taking its lines as they stand
  // Cleared once a paragraph, or for centring also a heading, takes them.
  bool centreNext_ = false;
  bool dropCapNext_ = false;
};

}  // namespace

bool ParseManual(std::string_view source, const Facts& facts, std::vector<Page>& pages, std::string& error) {
  // Pages are rebuilt from empty.
  pages.clear();
  Parser parser(pages, error);
  int number = 0;
  // Unlike the facts file, a trailing newline adds no final empty line here.
  for (size_t start = 0; start < source.size();) {
    const size_t end = std::min(source.find('\n', start), source.size());
    std::string line(source.substr(start, end - start));
    start = end + 1;
    ++number;
    // Comment lines are skipped before expansion, so they may contain unknown {names}.
    if (Trim(line).starts_with("//")) continue;
    std::string reason;
    // Expansion happens before parsing, so a fact's text may itself carry markup such as "# " or
    // "@".
    if (!facts.Expand(line, reason)) {
      error = std::to_string(number) + ": " + reason;
      return false;
    }
    if (!parser.Line(number, line)) return false;
  }
  // Reports any block still open at the end of the source.
  return parser.Finish();
}
