// Frame input: key states through the window procedure and the end-of-frame
// update, text entry, mouse edges, swallowing and the idle time.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/i_system.h"
#include "shell/input.h"
#include "shell/shell.h"

namespace {

// Feeds key and button messages to the window procedure and checks what the game would read from
// the input state before and after a frame ends. The state is global, so the fixture resets it
// around every test. A press shows at once through KeyPressed or the mouse queries, while EndFrame
// moves keys to their next state and feeds an active text entry. Mouse edges depend on the button
// levels kept from the last frame end, so where a test calls EndFrame decides what counts as new.
constexpr int VkBack = 8, VkReturn = 13, VkSpace = 32, VkA = 65, VkB = 66, VkE = 69;

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    I_SelectBackend(PlatformNull);
    I_NullReset();
    ResetInput();
    // The idle time adds up this step, so a fixed value keeps it predictable.
    frameStep = 1.0f;
  }
  void TearDown() override {
    ResetInput();
    I_NullReset();
  }
  // What the loop does between two frames and at the end of a frame.
  void Down(int vk) { WindowProc(MsgKeyDown, vk); }
  void Up(int vk) { WindowProc(MsgKeyUp, vk); }
  // Keys are updated last, so a press sent with Down stays KeyHit until this call and is KeyHeld
  // or typed after it.
  void EndFrame() {
    EndFrameInput();
    ReadCursor();
    UpdateKeys();
  }
};

// The callback takes no arguments, so its count has to live outside the tests; a test that checks
// it sets it to zero first.
int entryDone = 0;
void OnEntryDone() { ++entryDone; }

}  // namespace

TEST_F(InputTest, HeldKeyIsPressedOnceAndAgainAfterEachRepeat) {
  Down(VkSpace);
  EXPECT_TRUE(KeyPressed(VkSpace));
  EndFrame();
  EXPECT_FALSE(KeyPressed(VkSpace));
  EXPECT_EQ(keyState[VkSpace], KeyHeld);
  EndFrame();
  EXPECT_FALSE(KeyPressed(VkSpace));
  Down(VkSpace);  // auto-repeat
  // A key-down for a key that is already held makes it a fresh hit, which is how auto-repeat
  // reaches the game.
  EXPECT_TRUE(KeyPressed(VkSpace));
  EndFrame();
  Up(VkSpace);
  EXPECT_EQ(keyState[VkSpace], KeyReleased);
  EXPECT_FALSE(KeyPressed(VkSpace));
  EndFrame();
  EXPECT_EQ(keyState[VkSpace], KeyUp);
}

TEST_F(InputTest, KeyPressedAndReleasedBetweenFramesIsNotSeen) {
  Down(VkE);
  Up(VkE);
  // The release overwrites the hit at once, so a tap shorter than a frame leaves only KeyReleased.
  EXPECT_EQ(keyState[VkE], KeyReleased);
  EXPECT_FALSE(KeyPressed(VkE));
  // A release of a key that is up changes nothing.
  Up(VkB);
  EXPECT_EQ(keyState[VkB], KeyUp);
  // Codes outside the table are ignored.
  Down(300);
  Down(-1);
  EXPECT_FALSE(KeyPressed(300));
}

TEST_F(InputTest, TextEntryTypesInKeyOrderAndHidesKeysFromTheGame) {
  I_NullSetKeyChar(VkA, 'a');
  I_NullSetKeyChar(VkB, 'b');
  I_NullSetKeyChar(VkE, 0xE9);  // é
  char buffer[256] = "x";
  // The entry appends to the text already in the buffer. The arguments are the buffer, its
  // capacity with the terminator, the callback and the highest character accepted.
  BeginTextEntry(buffer, 256, OnEntryDone, 255);
  Down(VkB);
  Down(VkA);  // typed after B in the same frame, but A's code is lower
  EXPECT_FALSE(KeyPressed(VkA)) << "keys go to the text while it is entered";
  EndFrame();
  // The table is walked by key code, so A (65) is typed before B (66) although B was pressed
  // first.
  EXPECT_STREQ(buffer, "xab");
  // A typed key goes straight to up, not to held, so it is not typed again in the next frame.
  EXPECT_EQ(keyState[VkA], KeyUp);
  Down(VkE);
  EndFrame();
  EXPECT_STREQ(buffer, "xab\xe9");
  // A key that types nothing, or a control character, adds nothing.
  I_NullSetKeyChar(VkSpace, 0);
  Down(VkSpace);
  I_NullSetKeyChar(9, 9);
  Down(9);
  EndFrame();
  EXPECT_STREQ(buffer, "xab\xe9");
}

TEST_F(InputTest, TextEntryRespectsTheHighestCharacter) {
  I_NullSetKeyChar(VkE, 0xE9);
  I_NullSetKeyChar(VkA, 'a');
  char buffer[16] = "";
  BeginTextEntry(buffer, 16, nullptr, 127);
  Down(VkE);
  Down(VkA);
  EndFrame();
  // 0xE9 is 233, above the limit of 127, and is dropped; 'a' is 97 and passes.
  EXPECT_STREQ(buffer, "a");
}

TEST_F(InputTest, TextEntryStopsAtCapacityAndBackspaceStopsAtEmpty) {
  I_NullSetKeyChar(VkA, 'a');
  char buffer[256];
  // 253 characters leave room for two more: the first two presses fill indexes 253 and 254, the
  // other three are dropped, and index 255 stays the terminator.
  std::memset(buffer, 'q', 253);
  buffer[253] = 0;
  BeginTextEntry(buffer, 256, nullptr, 255);
  for (int i = 0; i < 5; ++i) {
    Down(VkA);
    EndFrame();
  }
  EXPECT_EQ(std::strlen(buffer), 255u);
  EXPECT_EQ(buffer[254], 'a');
  EXPECT_EQ(buffer[255], 0);
  char small[4] = "ab";
  // Beginning a new entry while one is active moves typing to the new buffer.
  BeginTextEntry(small, 4, nullptr, 255);
  // Two backspaces empty "ab"; the other two must not step in front of the buffer.
  for (int i = 0; i < 4; ++i) {
    Down(VkBack);
    EndFrame();
  }
  EXPECT_STREQ(small, "");
  Down(VkA);
  EndFrame();
  EXPECT_STREQ(small, "a");
}

TEST_F(InputTest, BackspaceWinsOverCharactersOfTheSameFrame) {
  I_NullSetKeyChar(VkA, 'a');
  char buffer[8] = "xy";
  BeginTextEntry(buffer, 8, nullptr, 255);
  Down(VkA);
  Down(VkBack);
  EndFrame();
  // Backspace takes off the 'y' and ends the handling of keys for this frame, so A keeps its hit
  // and is typed one frame later.
  EXPECT_STREQ(buffer, "x");
  EXPECT_EQ(keyState[VkA], KeyHit) << "left for the next frame";
  EndFrame();
  EXPECT_STREQ(buffer, "xa");
}

TEST_F(InputTest, EnterEndsTheEntryDropsTheCharacterAndCallsBackOnce) {
  I_NullSetKeyChar(VkA, 'a');
  char buffer[8] = "ok";
  entryDone = 0;
  BeginTextEntry(buffer, 8, OnEntryDone, 255);
  Down(VkA);
  Down(VkReturn);
  EndFrame();
  // Return is handled before the characters, so the 'a' pressed in the same frame is lost and the
  // text stays as it was.
  EXPECT_STREQ(buffer, "ok");
  EXPECT_EQ(entryDone, 1);
  EXPECT_FALSE(textEntryActive);
  EXPECT_EQ(keyState[VkA], KeyUp) << "the keys are cleared";
  EXPECT_EQ(keyState[VkReturn], KeyUp);
  EndTextEntry();
  EXPECT_EQ(entryDone, 1) << "ending an entry that is not active does nothing";
}

TEST_F(InputTest, AnUnterminatedBufferIsCutToItsCapacity) {
  char buffer[4] = {'a', 'b', 'c', 'd'};
  BeginTextEntry(buffer, 4, nullptr, 255);
  // The last byte is overwritten with the terminator, which costs the 'd' but keeps later string
  // calls inside the array.
  EXPECT_EQ(buffer[3], 0);
  EXPECT_STREQ(buffer, "abc");
  EndTextEntry();
}

TEST_F(InputTest, MouseEdgesCompareWithTheEndOfTheLastFrame) {
  WindowProc(MsgLButtonDown, 0);
  EXPECT_TRUE(MouseLeftClicked());
  EXPECT_TRUE(MouseLeftHeld());
  EXPECT_FALSE(MouseLeftReleased());
  EndFrame();
  EXPECT_FALSE(MouseLeftClicked());
  EXPECT_TRUE(MouseLeftHeld());
  WindowProc(MsgLButtonUp, 0);
  EXPECT_TRUE(MouseLeftReleased());
  EndFrame();
  EXPECT_FALSE(MouseLeftReleased());
  // Press and release between two frames: no edge at all.
  WindowProc(MsgLButtonDown, 0);
  WindowProc(MsgLButtonUp, 0);
  // Only the levels are compared, and the button is up both now and at the last frame end.
  EXPECT_FALSE(MouseLeftClicked());
  EXPECT_FALSE(MouseLeftReleased());
  WindowProc(MsgRButtonDown, 0);
  EXPECT_TRUE(MouseRightClicked());
  EndFrame();
  EXPECT_FALSE(MouseRightClicked());
}

TEST_F(InputTest, SwallowedButtonStaysUpUntilPressedAgain) {
  WindowProc(MsgLButtonDown, 0);
  EndFrame();
  SwallowMouse();
  // The next frame: the button is still physically down.
  SwallowStep();
  EXPECT_FALSE(MouseLeftHeld());
  EXPECT_FALSE(MouseLeftClicked());
  EndFrame();
  // The release ends the swallowing in the next SwallowStep, which also hides the release itself;
  // from then on a press counts again.
  WindowProc(MsgLButtonUp, 0);
  SwallowStep();
  EXPECT_FALSE(MouseLeftReleased()) << "the release of a swallowed press is no edge";
  EXPECT_EQ(mouseSwallow, 0);
  EndFrame();
  WindowProc(MsgLButtonDown, 0);
  SwallowStep();
  EXPECT_TRUE(MouseLeftClicked());
}

TEST_F(InputTest, PressBetweenASwallowAndTheNextFrameIsDiscarded) {
  SwallowMouse();
  WindowProc(MsgRButtonDown, 0);
  SwallowStep();
  EXPECT_FALSE(MouseRightClicked());
  // The button is down when SwallowStep runs, so it stays swallowed until it is let go.
  EXPECT_NE(mouseSwallow, 0);
}

TEST_F(InputTest, MouseInIncludesLeftAndTopEdgesOnly) {
  struct Case {
    int x, y;
    bool inside;
  } cases[] = {{9, 9, true}, {10, 9, false}, {9, 10, false}, {0, 0, true}, {-1, 0, false}};
  for (const Case& c : cases) {
    I_NullSetCursor(c.x, c.y);
    ReadCursor();
    // A range from 0 to 10 covers the pixels 0 to 9, so ranges that share an edge never both
    // contain the cursor.
    EXPECT_EQ(MouseIn(0, 0, 10, 10) != 0, c.inside) << c.x << "," << c.y;
  }
}

TEST_F(InputTest, IdleTimeGrowsByTheFrameStepWhileTheMouseRests) {
  frameStep = 1.25f;
  I_NullSetCursor(100, 100);
  ReadCursor();
  EndFrame();
  EXPECT_TRUE(MouseMoved());
  EndFrame();
  EndFrame();
  // The frame in which the cursor moved adds nothing; the two resting frames after it give 2 *
  // 1.25 = 2.5.
  EXPECT_FLOAT_EQ(MouseIdleTime(), 2.5f);
  EXPECT_FALSE(MouseMoved());
  I_NullSetCursor(101, 100);
  ReadCursor();
  EndFrame();
  EXPECT_EQ(MouseIdleTime(), 0.0f);
  EXPECT_EQ(prevCursorX, 101);
}
