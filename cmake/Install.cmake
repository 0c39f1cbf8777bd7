# Where an install puts what it installs, below its prefix, laid out as Linux games are: the
# programs in games/, their data in share/games/farrowdell/, the desktop entry, icons, AppStream
# metadata and manual pages where a desktop and man look for them.
include(GNUInstallDirs)
set(FARROWDELL_PROGRAM_DIR games CACHE STRING "Folder of the installed programs, below the prefix")
set(FARROWDELL_DATA_DIR ${CMAKE_INSTALL_DATAROOTDIR}/games/farrowdell CACHE STRING
    "Folder of the installed program's data, below the prefix")
# The program finds its data from its own folder, wherever the tree was installed.
file(RELATIVE_PATH FARROWDELL_DATA_FROM_PROGRAM /prefix/${FARROWDELL_PROGRAM_DIR} /prefix/${FARROWDELL_DATA_DIR})

# The name of the program to the desktop: its desktop entry, AppStream component and icon are named
# after it, reversed from the project's domain; the window's class is the program's name.
set(FARROWDELL_APP_ID example.farrowdell.farrowdell)
set(FARROWDELL_WINDOW_CLASS farrowdell)
set(FARROWDELL_ICON_SIZES 16 24 32 48 64 128 256 512)

# The data folders the build makes beside the program in the build tree.
set(FARROWDELL_DATA_FOLDERS bin fonts icons textures)
