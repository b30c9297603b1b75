// Linked into every test program: at the end of the run, what the game's
// shutdown closes and a test that draws without shutting down leaves open
// (the fonts of the editor's labels), so that the leak check at exit sees
// only what the game itself leaks.
#include <gtest/gtest.h>

#include "platform/i_video.h"

namespace {

struct CloseAtEnd : ::testing::Environment {
  void TearDown() override { I_CloseFonts(); }
};

const ::testing::Environment* const closeAtEnd = ::testing::AddGlobalTestEnvironment(new CloseAtEnd);

}  // namespace
