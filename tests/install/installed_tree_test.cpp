// The program as installed: `cmake --install` of this build into a temporary prefix (or, with
// FARROWDELL_INSTALLED_PREFIX, a tree installed already, such as the package's /usr), the files a
// desktop and man look for in their places and valid, both programs started from there with their
// working folder elsewhere: they find their data from their own folder, the window carries the
// desktop entry's class and the icon, the game plays, and nothing is written into the tree.
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/io/test_files.h"
#include "tests/play/play_session.h"
#include "tests/play/screen_checks.h"
#include "tests/support/child_process.h"
#include "tests/support/desktop.h"

namespace {

namespace fs = std::filesystem;
using namespace play_test;
using test_support::Picture;

const std::string kAppId = FARROWDELL_APP_ID;

std::string Text(const fs::path& path) {
  const std::vector<uint8_t> bytes = test_files::ReadFileBytes(path.string());
  return {bytes.begin(), bytes.end()};
}

std::vector<int> IconSizes() {
  std::vector<int> sizes;
  std::stringstream list(FARROWDELL_ICON_SIZES);
  for (int size = 0; list >> size;) sizes.push_back(size);
  return sizes;
}

// A manual page as installed: plain from `cmake --install`, compressed in the package.
fs::path ManualPage(const fs::path& prefix, const std::string& name) {
  const fs::path page = prefix / "share/man/man6" / (name + ".6");
  return fs::exists(page) ? page : fs::path(page.string() + ".gz");
}

// Every file below a folder with its size, time and mode: what a run must leave as it was.
std::map<std::string, std::string> Listing(const fs::path& folder) {
  std::map<std::string, std::string> listing;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat status {};
    lstat(entry.path().c_str(), &status);
    listing[entry.path().string()] = std::to_string(status.st_size) + " " + std::to_string(status.st_mtim.tv_sec) +
                                     "." + std::to_string(status.st_mtim.tv_nsec) + " " +
                                     std::to_string(status.st_mode);
  }
  return listing;
}

// The value of a key of the desktop entry's main group.
std::string DesktopEntryValue(const std::string& entry, const std::string& key) {
  std::stringstream lines(entry);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
  }
  return {};
}

class InstalledTree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (const char* installed = std::getenv("FARROWDELL_INSTALLED_PREFIX")) {
      prefix_ = installed;
      return;
    }
    folder_ = std::make_unique<test_files::TempFolder>();
    prefix_ = folder_->Path() / "prefix";
    const test_support::ProgramRun install =
        test_support::RunProgram({FARROWDELL_CMAKE, "--install", FARROWDELL_BUILD_DIR, "--prefix", prefix_.string()});
    ASSERT_EQ(install.exitCode, 0) << install.output;
  }
  static void TearDownTestSuite() { folder_.reset(); }

  static fs::path Program(const std::string& name) { return prefix_ / FARROWDELL_PROGRAM_DIR / name; }
  static fs::path Data() { return prefix_ / FARROWDELL_DATA_DIR; }
  static fs::path DesktopEntry() { return prefix_ / "share/applications" / (kAppId + ".desktop"); }
  static fs::path Metainfo() { return prefix_ / "share/metainfo" / (kAppId + ".metainfo.xml"); }

  static inline std::unique_ptr<test_files::TempFolder> folder_;
  static inline fs::path prefix_;
};

TEST_F(InstalledTree, HoldsTheProgramsTheirDataAndWhatTheDesktopLooksFor) {
  for (const char* name : {"farrowdell", "farrowdell-headless"}) {
    EXPECT_EQ(fs::status(Program(name)).permissions() & fs::perms::others_exec, fs::perms::others_exec) << name;
  }
  std::vector<fs::path> files{Data() / "bin/FARROWDL_MD_1_0.BIN", Data() / "fonts/farrowdell.ttf",
                              Data() / "icons/farrowdell.png", Data() / "textures/emu_bg.png",
                              DesktopEntry(), Metainfo(),
                              ManualPage(prefix_, "farrowdell"), ManualPage(prefix_, "farrowdell-headless"),
                              prefix_ / "share/icons/hicolor/scalable/apps" / (kAppId + ".svg")};
  for (int page = 1; page <= 20; ++page) files.push_back(Data() / "textures/manual" / (std::to_string(page) + ".png"));
  for (const fs::path& file : files) EXPECT_TRUE(fs::is_regular_file(file)) << file;
  EXPECT_EQ(fs::file_size(Data() / "bin/FARROWDL_MD_1_0.BIN"), 4u << 20);

  // Each icon of the theme at its size.
  for (const int size : IconSizes()) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const Picture icon = test_support::LoadPicture(prefix_ / "share/icons/hicolor" / name / "apps" / (kAppId + ".png"));
    EXPECT_EQ(icon.width, size) << name;
    EXPECT_EQ(icon.height, size) << name;
  }
  EXPECT_NE(Text(prefix_ / "share/icons/hicolor/scalable/apps" / (kAppId + ".svg")).find("<svg"), std::string::npos);

  // The data folder holds data only: the programs stay in theirs.
  for (const auto& entry : fs::recursive_directory_iterator(Data())) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(entry.status().permissions() & fs::perms::owner_exec, fs::perms::none) << entry.path();
    }
  }
}

TEST_F(InstalledTree, DesktopEntryMetadataAndManualPagesValidate) {
  const test_support::ProgramRun desktop = test_support::RunProgram({"/usr/bin/desktop-file-validate", DesktopEntry()});
  EXPECT_EQ(desktop.exitCode, 0) << desktop.output;
  EXPECT_EQ(desktop.output, "");
  const std::string entry = Text(DesktopEntry());
  EXPECT_EQ(DesktopEntryValue(entry, "Icon"), kAppId);
  EXPECT_EQ(DesktopEntryValue(entry, "StartupWMClass"), FARROWDELL_WINDOW_CLASS);

  // Pedantic: no error, no warning, no pedantic note; the only information allowed is that the
  // project's domain ends in a name that is no country's or registry's.
  const test_support::ProgramRun metainfo =
      test_support::RunProgram({"/usr/bin/appstreamcli", "validate", "--pedantic", "--no-net", "--no-color", Metainfo()});
  EXPECT_EQ(metainfo.exitCode, 0) << metainfo.output;
  std::stringstream lines(metainfo.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() > 2 && line[1] == ':' && line[0] != 'I') ADD_FAILURE() << line;
    if (line.starts_with("I:")) {
      EXPECT_NE(line.find("cid-maybe-not-rdns"), std::string::npos) << line;
    }
  }
  EXPECT_NE(Text(Metainfo()).find("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"),
            std::string::npos);

  for (const char* name : {"farrowdell", "farrowdell-headless"}) {
    const fs::path page = ManualPage(prefix_, name);
    // The page's own path and a fixed command: zcat -f reads both the plain and the compressed.
    const test_support::ProgramRun render = test_support::RunProgram(
        {"/bin/sh", "-c", "zcat -f \"$1\" | LC_ALL=C.UTF-8 groff -ww -z -man -t", "sh", page.string()});
    EXPECT_EQ(render.exitCode, 0) << name << render.output;
    EXPECT_EQ(render.output, "") << name;
  }
}

// The attract run from the installed runner, started from another folder, is the build tree's.
TEST_F(InstalledTree, HeadlessRunnerPlaysTheAttractRunAsTheBuildTreeOne) {
  const std::vector<std::string> arguments{"--frames", "900"};
  std::vector<std::string> installed{Program("farrowdell-headless").string()}, built{FARROWDELL_HEADLESS};
  installed.insert(installed.end(), arguments.begin(), arguments.end());
  built.insert(built.end(), arguments.begin(), arguments.end());
  const test_support::ProgramRun fromTree = test_support::RunProgram(installed);
  const test_support::ProgramRun fromBuild = test_support::RunProgram(built);
  ASSERT_EQ(fromTree.exitCode, 0) << fromTree.output;
  EXPECT_NE(fromTree.output.find("frames=900 frame_hash="), std::string::npos) << fromTree.output;
  EXPECT_EQ(fromTree.output, fromBuild.output);
}

TEST_F(InstalledTree, ProgramFindsItsDataShowsItsClassAndIconPlaysAndWritesNothingThere) {
  const std::map<std::string, std::string> before = Listing(Data());
  const auto programBefore = fs::last_write_time(Program("farrowdell"));

  // A fresh home with nothing set but HOME: the save folder is the default one below it.
  PlaySession session(std::getenv("FARROWDELL_INSTALLED_PREFIX") ? "package" : "installed", Program("farrowdell").string());
  const fs::path home = session.Folder() / "home";
  fs::create_directories(home);
  ASSERT_TRUE(session.Start({"HOME=" + home.string(), "XDG_DATA_HOME", "XDG_STATE_HOME"}));
  ASSERT_FALSE(session.WaitForTitle("Window FPS: ", 15).empty()) << session.Output();

  // The title over the background picture, both from the data folder.
  const Picture title = session.WaitForScreen("title", [](const Picture& p) { return WarmPixels(p) > 2000; }, 20);
  EXPECT_GT(WarmPixels(title), 2000) << session.Output();
  EXPECT_GT(title.ColourCount(0, 0, kPictureLeft - 4, kHeight), 16u) << "no background picture";
  EXPECT_EQ(session.Output().find("Could not load"), std::string::npos) << session.Output();

  const test_support::CommandResult window = test_support::RunCommand(
      {"xdotool", "search", "--classname", "^" FARROWDELL_WINDOW_CLASS "$"}, {session.DisplayEnvironment()});
  ASSERT_EQ(window.status, 0) << "no window of the class";
  const std::string windowId = window.output.substr(0, window.output.find('\n'));
  const test_support::CommandResult properties =
      test_support::RunCommand({"xprop", "-id", windowId, "WM_CLASS", "_NET_WM_ICON"}, {session.DisplayEnvironment()});
  const std::string windowClass = FARROWDELL_WINDOW_CLASS;
  EXPECT_NE(properties.output.find("WM_CLASS(STRING) = \"" + windowClass + "\", \"" + windowClass + "\""),
            std::string::npos)
      << properties.output.substr(0, 200);
  EXPECT_EQ(DesktopEntryValue(Text(DesktopEntry()), "StartupWMClass"), windowClass);
  EXPECT_NE(properties.output.find("Icon (64 x 64)"), std::string::npos) << properties.output.substr(0, 200);

  // NEW GAME: the level's card fades in and stands (two screenshots alike), then the first level,
  // where the hero walks.
  session.HoldKey("Return", 0.5);
  Picture previous = title;
  const Picture card = session.WaitForScreen(
      "card",
      [&](const Picture& p) {
        const bool standing = PictureDifference(title, p) > 20.0 && PictureDifference(previous, p) == 0.0;
        previous = p;
        return standing;
      },
      15);
  EXPECT_GT(PictureDifference(title, card), 20.0);
  const auto isLevel = [&](const Picture& p) {
    return PictureDifference(card, p) > 20.0 && p.ColourCount(kPictureLeft, 0, kPictureWidth, kHeight) > 16;
  };
  const Picture level = session.WaitForScreen("level", isLevel, 15);
  EXPECT_TRUE(isLevel(level));
  session.HoldKey("Right", 2.0);
  EXPECT_GT(PictureDifference(level, session.Screenshot("walked")), 10.0);

  const int status = session.Terminate();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << session.Output();
  EXPECT_TRUE(fs::is_regular_file(home / ".local/share/farrowdell/settings.dat"));
  EXPECT_EQ(Listing(Data()), before);
  EXPECT_EQ(fs::last_write_time(Program("farrowdell")), programBefore);
  for (const auto& entry : fs::directory_iterator(Program("farrowdell").parent_path())) {
    EXPECT_NE(entry.path().extension(), ".dmp") << entry.path();
  }
}

}  // namespace
