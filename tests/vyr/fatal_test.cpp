/*
 * Checks, in child processes, that a PrintLine or log line followed by ErrorLine or the error
 * stream leaves both lines in the captured output, in order and newline-terminated, and that the
 * child ends in failure.
 */
#include <gtest/gtest.h>

#include "vyr/debug/debug.h"
#include "tests/support/child_process.h"

namespace {

using test_support::ChildResult;
using test_support::EndedInFailure;
using test_support::RunInChild;

TEST(Fatal, ErrorLineAndErrorStreamWriteTheWholeMessageThenStop) {
  const ChildResult line = RunInChild([] {
    vyr::debug::PrintLine("before");
    vyr::debug::ErrorLine("Keyboard::KeyDown() - Key out of range");
  });
  EXPECT_TRUE(EndedInFailure(line.status));
  EXPECT_EQ(line.output, "before\nKeyboard::KeyDown() - Key out of range\n");

  const ChildResult stream = RunInChild([] {
    vyr::debug::log << "progress " << 42 << vyr::debug::end;
    vyr::debug::error << "Buffer::Lock() - " << "already locked" << vyr::debug::end;
  });
  EXPECT_TRUE(EndedInFailure(stream.status));
  EXPECT_EQ(stream.output, "progress 42\nBuffer::Lock() - already locked\n");
}

}  // namespace
