/*
 * Shows one folder at a time as a path box and a list of the folders inside it, and moves to
 * another folder through Enter whenever an item, "Up" or the constructor asks. "Choose" and
 * "Cancel" store an answer in answer_ and close the dialog. The close callback passes answer_ to
 * the finished callback, so a close from the title bar gives the empty answer.
 */
#include "vyr/gui/folder_browser.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace vyr::gui {

namespace fs = std::filesystem;

namespace {

constexpr int32_t kButtonWidth = 100;

std::string StartingFolder() {
  const char* home = std::getenv("HOME");
  // An unset or relative HOME starts the browser at the root.
  return home != nullptr && home[0] == '/' ? home : "/";
}

// The folders inside, by name, hidden ones left out; a folder that cannot be read lists none.
std::vector<std::string> FoldersIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    std::error_code typeError;
    if (!name.starts_with('.') && entry->is_directory(typeError)) names.push_back(name);
    // The limit is checked before sorting, so a folder with more entries shows the first ones the
    // iterator gives, sorted, not the first by name.
    if (names.size() == FolderBrowser::kMaxListed) break;
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

FolderBrowser::FolderBrowser(Finished finished)
    : DialogBox("Choose a Folder"),
      folders_("Open",
               [this](ComboBox&, const ComboBox::Item& item) {
                 const std::string name = item.text;  // the list is rebuilt on entering
                 // At the root, "usr" becomes "/usr" rather than "//usr".
                 Enter((folder_ == "/" ? "" : folder_) + "/" + name);
               }),
      up_("Up", [this](Button&) { Enter(fs::path(folder_).parent_path().string()); }),
      choose_("Choose", [this](Button&) { Answer(folder_); }),
      cancel_("Cancel", [this](Button&) { Answer({}); }),
      finished_(std::move(finished)) {
  for (Button* button : {&up_, &choose_, &cancel_}) button->SetSize(kButtonWidth, 0);
  choose_.SetSameLine(true);
  cancel_.SetSameLine(true);
  for (Widget* widget : std::initializer_list<Widget*>{&location_, &folders_, &up_, &choose_, &cancel_}) {
    AddWidget(widget);
  }
  SetCloseCallback([this](DialogBox&) {
    // Makes the finished callback run at most once, however often the dialog is closed.
    if (answered_) return;
    answered_ = true;
    if (finished_) finished_(answer_);
  });
  Enter(StartingFolder());
}

void FolderBrowser::Enter(std::string folder) {
  folder_ = folder.empty() ? "/" : std::move(folder);
  location_.SetText(folder_);
  folders_.ClearItems();
  folders_.ClearSelection();
  int32_t index = 0;
  for (std::string& name : FoldersIn(folder_)) folders_.AddItem({std::move(name), index++});
}

// Closed from its title bar, the dialog answers as "Cancel" does.
void FolderBrowser::Answer(std::string folder) {
  answer_ = std::move(folder);
  Close();
}

}  // namespace vyr::gui
