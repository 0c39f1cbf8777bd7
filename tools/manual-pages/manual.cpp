/*
 * Runs the pipeline in a fixed order. Facts load first, because the source is expanded against
 * them while it is parsed. Then comes the page-count check, then fonts and pictures, then a Check
 * of every page before any page is painted. Read and parse errors stop at once. Failed page checks
 * are instead collected: when there are any, only the failing pages are written; otherwise every
 * page is written as N.png.
 */
#include "tools/manual-pages/manual.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/manual-pages/canvas.h"
#include "tools/manual-pages/facts.h"
#include "tools/manual-pages/manual_source.h"
#include "tools/manual-pages/page_painter.h"

namespace {

// All nine roles must be given; the first missing or unloadable font stops loading.
bool LoadFonts(const std::map<std::string, std::string>& paths, Fonts& fonts, std::string& error) {
  const std::pair<const char*, Typeface*> roles[] = {
      {"body", &fonts.body},       {"body-italic", &fonts.bodyItalic},       {"body-bold", &fonts.bodyBold},
      {"body-bold-italic", &fonts.bodyBoldItalic}, {"display", &fonts.display}, {"display-italic", &fonts.displayItalic},
      {"label", &fonts.label},     {"keys", &fonts.keys},                     {"menu", &fonts.menu},
  };
  for (const auto& [role, face] : roles) {
    const auto path = paths.find(role);
    if (path == paths.end()) {
      error = "no font given for " + std::string(role);
      return false;
    }
    if (!face->Load(path->second, error)) return false;
    // Arrows and other signs the book faces lack come from the menu's face.
    if (face != &fonts.menu) face->SetFallback(&fonts.menu);
  }
  return true;
}

// Each PNG is keyed by its file name without extension, so pictures/map.png is found as map; other
// files are ignored.
bool LoadPictures(const std::string& folder, std::map<std::string, Canvas>& pictures, std::string& error) {
  std::error_code failure;
  for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
    if (entry.path().extension() != ".png") continue;
    if (!pictures[entry.path().stem().string()].ReadPng(entry.path().string(), error)) return false;
  }
  // An unreadable folder sets failure and leaves the loop empty, and is reported here.
  if (failure) error = folder + ": " + failure.message();
  return !failure;
}

}  // namespace

bool RenderManual(const ManualFiles& files, std::string& error) {
  Facts facts;
  if (!facts.Load(files.facts, error)) return false;
  std::ifstream sourceFile(files.source);
  if (!sourceFile) {
    error = files.source + ": cannot be read";
    return false;
  }
  const std::string source{std::istreambuf_iterator<char>(sourceFile), {}};
  std::vector<Page> pages;
  if (!ParseManual(source, facts, pages, error)) {
    // ParseManual's "N: reason" becomes "SOURCE:N: reason".
    error = files.source + ":" + error;
    return false;
  }
  // An empty source yields zero pages and also fails here.
  if (pages.size() != kManualPages) {
    error = files.source + ": " + std::to_string(pages.size()) + " pages, where the viewer shows " +
            std::to_string(kManualPages);
    return false;
  }
  Fonts fonts;
  std::map<std::string, Canvas> pictures;
  if (!LoadFonts(files.fonts, fonts, error) || !LoadPictures(files.pictures, pictures, error)) return false;

  // Every page at fault is named; those are still painted, and only those, so that one look
  // shows where each goes wrong.
  PagePainter painter(fonts, facts, pictures, pages);
  std::string faults;
  std::vector<bool> faulty(pages.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    std::string fault;
    faulty[i] = !painter.Check(pages[i], static_cast<int>(i + 1), fault);
    // Every failing page's message is kept, one per line, each prefixed with the source path.
    if (faulty[i]) faults += (faults.empty() ? "" : "\n") + files.source + ": " + fault;
  }
  std::filesystem::create_directories(files.output);
  for (size_t i = 0; i < pages.size(); ++i) {
    // Pages that pass are skipped only when some page failed.
    if (!faults.empty() && !faulty[i]) continue;
    Canvas canvas;
    painter.Paint(pages[i], static_cast<int>(i + 1), canvas);
    if (!canvas.WritePng((std::filesystem::path(files.output) / (std::to_string(i + 1) + ".png")).string(), error)) return false;
  }
  error = faults;
  return faults.empty();
}
