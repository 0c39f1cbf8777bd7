// The manual's page tool refuses what would spoil a printed page, and says where the fault is:
// the build stops there rather than install a page with text cut off or a fact left out.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include "tests/io/test_files.h"
#include "tools/manual-pages/manual.h"

namespace {

// The fonts the build lays the manual out with, "ROLE=FILE" joined by "|".
std::map<std::string, std::string> BuildFonts() {
  std::map<std::string, std::string> fonts;
  const std::string all = FARROWDELL_MANUAL_FONTS;
  // Splits on '|': for "a=x.ttf|b=y.ttf" the last find gives npos, min turns it into size, and
  // start becomes size + 1, which ends the loop.
  for (size_t start = 0; start < all.size();) {
    const size_t end = std::min(all.find('|', start), all.size());
    const std::string entry = all.substr(start, end - start);
    fonts[entry.substr(0, entry.find('='))] = entry.substr(entry.find('=') + 1);
    start = end + 1;
  }
  return fonts;
}

// One hero fact and one level with all four keys; each fault below changes a single thing against
// these.
const char kFacts[] =
    "hero = Hazel\n"
    "[level]\nname = MOSSY HOLLOW\npassword = MOSS\nlook = Dusk\nabout = The first.\n";

// Pages of a line each.
std::string Manual(int pages = 20) {
  std::string text;
  // Every page gets a heading and a line quoting {hero}, so Manual() alone renders, and 20 pages
  // matches the viewer.
  for (int page = 1; page <= pages; ++page) text += "@page Chapter\nA line about {hero}.\n\n";
  return text;
}

// what labels the case in a failure; message is the text the tool's error must contain.
struct Fault {
  const char* what;
  std::string manual;
  std::string facts;
  const char* message;
};

std::string Render(const test_files::TempFolder& folder, const std::string& manual, const std::string& facts) {
  std::ofstream(folder / "manual.txt") << manual;
  std::ofstream(folder / "facts.txt") << facts;
  ManualFiles files{folder / "manual.txt", folder / "facts.txt", folder.Path().string(), folder / "pages", BuildFonts()};
  std::string error;
  // An empty result means the render succeeded, which no fault's message can be found in, so that
  // case fails.
  return RenderManual(files, error) ? "" : error;
}

TEST(ManualPages, RefusesWhatWouldSpoilAPageAndNamesWhere) {
  std::string tooLong = Manual();
  // All 40 paragraphs land before the first page's line, so page 1 overflows, as the expected
  // message names.
  for (int i = 0; i < 40; ++i) tooLong.insert(tooLong.find("A line"), "Line after line of text.\n\n");
  const Fault faults[] = {
      {"text running past the foot of a page", tooLong, kFacts, "page 1 (Chapter): its content is"},
      {"a fact the facts do not hold", Manual() + "Beware of {villain}.\n", kFacts, "unknown fact {villain}"},
      {"a fact that quotes itself", Manual() + "{loop}\n", "loop = again and {loop}\n" + std::string(kFacts),
       "the fact {loop} quotes itself"},
      {"a picture that is not among the captures", Manual() + "@picture moon 50% The moon.\n", kFacts,
       "there is no picture \"moon\""},
      {"a page too few for the viewer", Manual(19), kFacts, "19 pages, where the viewer shows 20"},
      {"a box never closed", Manual() + "@box Hint\nText.\n", kFacts, "not closed with @end"},
      {"a level without its password", Manual(), "[level]\nname = MOSSY HOLLOW\nlook = Dusk\nabout = The first.\n",
       "this level has no password"},
  };
  // One folder serves every case; Render rewrites both input files each time.
  test_files::TempFolder folder;
  for (const Fault& fault : faults) {
    const std::string error = Render(folder, fault.manual, fault.facts);
    // A substring match, so message need only be part of the tool's error.
    EXPECT_NE(error.find(fault.message), std::string::npos) << fault.what << ": " << error;
  }
}

}  // namespace
