#include <gtest/gtest.h>

#include "vyr/debug/crash_handler.h"

// The crash tests' children start this program again as their crash helper.
int main(int argc, char** argv) {
  vyr::debug::RunCrashHelperIfAsked(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
