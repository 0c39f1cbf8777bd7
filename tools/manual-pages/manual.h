#pragma once

#include <map>
#include <string>

// The manual viewer shows the pages 1.png to 20.png.
inline constexpr int kManualPages = 20;

struct ManualFiles {
  std::string source;                        // the manual's text
  std::string facts;                         // the game facts it uses
  std::string pictures;                      // folder of the captured pictures, NAME.png
  std::string output;                        // folder for 1.png ... 20.png
  // Font file by role: body, body-italic, body-bold, body-bold-italic, display, display-italic,
  // label, keys, menu.
  std::map<std::string, std::string> fonts;
};

// Reads everything, lays out and paints every page and writes them; false with the first fault
// (a file that cannot be read, a source line not understood, a page whose content does not fit,
// not exactly kManualPages pages).
bool RenderManual(const ManualFiles& files, std::string& error);
