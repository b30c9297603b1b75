// Per-frame input: the cursor, the mouse buttons with their edges, one state
// per virtual key, and text entry into a caller's buffer.
#include "shell/input.h"

#include <cstring>

#include "platform/i_system.h"
#include "shell/shell.h"

// Holds mouse and keyboard state in globals and derives one-frame events from it. Mouse edges come
// from comparing the buttons with the previous frame's copies, so EndFrameInput has to run after
// the frame's queries. Keys step from hit to held and from released to up in UpdateKeys. While
// text entry is active, UpdateKeys feeds the hits to the caller's buffer instead and KeyPressed
// answers False.
int cursorX = 0, cursorY = 0;
int leftDown = 0, rightDown = 0;
int prevLeftDown = 0, prevRightDown = 0;
int prevCursorX = 0, prevCursorY = 0;
float mouseIdle = 0;
int mouseSwallow = 0;
unsigned char keyState[256] = {};
int textEntryActive = 0;

namespace {

// The text entry: the caller's buffer, its capacity, the current length,
// the callback for Enter and the highest character accepted.
char* entryBuffer = nullptr;
// Counts the terminating zero, so a capacity of 8 holds 7 characters.
int entryCapacity = 0;
int entryLength = 0;
TextEntryCallback entryCallback = nullptr;
int entryHighest = 255;

constexpr int VkBack = 8;
constexpr int VkReturn = 13;

}  // namespace

void ReadCursor() {
  int x, y;
  // When the position cannot be read, the last known one stays.
  if (I_GetCursorPos(&x, &y)) {
    cursorX = x;
    cursorY = y;
  }
}

void ClearKeys() { std::memset(keyState, KeyUp, sizeof keyState); }

// True only from the key-down until the next UpdateKeys, which turns the hit into held.
int KeyPressed(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return False;
  return (keyState[virtualKey] == KeyHit && !textEntryActive) ? True : False;
}

void UpdateKeys() {
  if (!textEntryActive) {
    for (unsigned char& s : keyState) {
      if (s == KeyHit)
        s = KeyHeld;
      else if (s == KeyReleased)
        s = KeyUp;
    }
    return;
  }
  // Enter comes first and ends the entry; EndTextEntry clears the whole key table, so other keys
  // hit in the same frame are dropped.
  if (keyState[VkReturn] == KeyHit) {
    EndTextEntry();
    keyState[VkReturn] = KeyUp;
    return;
  }
  // Backspace takes the whole call; other hits stay in the table for the next one.
  if (keyState[VkBack] == KeyHit) {
    if (entryLength > 0) {
      --entryLength;
      entryBuffer[entryLength] = 0;
    }
    keyState[VkBack] = KeyUp;
    return;
  }
  // Keys hit in the same frame are entered in order of their codes, not in the order they were
  // pressed.
  for (int code = 0; code < 256; ++code) {
    if (keyState[code] != KeyHit) continue;
    // The hit is used up even when the buffer is full or the character is refused, so it cannot
    // show up later.
    keyState[code] = KeyUp;
    if (entryLength < entryCapacity - 1) {
      // Unsigned, so that characters above 127 compare as 128 to 255 and not as negative numbers.
      unsigned char c = (unsigned char)KeyToChar(code);
      if (c <= entryHighest && c >= 32) {
        entryBuffer[entryLength] = (char)c;
        entryBuffer[entryLength + 1] = 0;
        ++entryLength;
      }
    }
  }
}

// Text already in the buffer is kept and typing continues at its end: "abc" starts with length 3.
// The pointer is stored, so the buffer must live until the entry ends.
void BeginTextEntry(char* buffer, int capacity, TextEntryCallback callback, int highestChar) {
  if (!buffer || capacity <= 0) return;
  entryBuffer = buffer;
  entryCapacity = capacity;
  // A text that fills the whole buffer without its end is cut to fit.
  int length = 0;
  while (length < capacity - 1 && buffer[length]) ++length;
  buffer[length] = 0;
  entryLength = length;
  entryCallback = callback;
  entryHighest = highestChar;
  textEntryActive = True;
}

void EndTextEntry() {
  if (!textEntryActive) return;
  // Cleared before the callback runs, so the callback can begin another entry without it being
  // switched off here.
  textEntryActive = False;
  ClearKeys();
  if (entryCallback) entryCallback();
}

char KeyToChar(int virtualKey) { return (char)I_KeyToChar(virtualKey); }

int MouseLeftClicked() { return (!prevLeftDown && leftDown) ? True : False; }
int MouseRightClicked() { return (!prevRightDown && rightDown) ? True : False; }
int MouseLeftHeld() { return leftDown ? True : False; }
int MouseLeftReleased() { return (prevLeftDown && !leftDown) ? True : False; }

// The right and bottom edges are outside: x 10 with width 5 covers 10 to 14, so adjoining areas do
// not overlap.
int MouseIn(int x, int y, int width, int height) {
  return (x <= cursorX && cursorX < x + width && y <= cursorY && cursorY < y + height) ? True
                                                                                          : False;
}

int MouseMoved() { return mouseIdle == 0 ? True : False; }
float MouseIdleTime() { return mouseIdle; }

// Clearing current and previous buttons together yields neither a click nor a release. SwallowStep
// then holds both at 0 until it sees both up, so the real button state must be stored again before
// it is called.
void SwallowMouse() {
  mouseSwallow = True;
  leftDown = rightDown = 0;
  prevLeftDown = prevRightDown = 0;
}

// Copies the present state into the history, so the first comparison finds no edge and no
// movement.
void StartInputHistory() {
  prevCursorX = cursorX;
  prevCursorY = cursorY;
  prevLeftDown = leftDown;
  prevRightDown = rightDown;
}

void SwallowStep() {
  if (!mouseSwallow) return;
  if (!leftDown && !rightDown)
    mouseSwallow = 0;
  else
    leftDown = rightDown = 0;
}

void EndFrameInput() {
  if (cursorX == prevCursorX && cursorY == prevCursorY)
    mouseIdle += frameStep;
  else
    mouseIdle = 0;
  prevCursorX = cursorX;
  prevCursorY = cursorY;
  prevLeftDown = leftDown;
  prevRightDown = rightDown;
}

void InputKeyDown(int virtualKey) {
  if (virtualKey >= 0 && virtualKey < 256) keyState[virtualKey] = KeyHit;
}

void InputKeyUp(int virtualKey) {
  // A key already up is left alone, so letting go after ClearKeys does not report a release.
  if (virtualKey >= 0 && virtualKey < 256 && keyState[virtualKey] != KeyUp)
    keyState[virtualKey] = KeyReleased;
}

void ResetInput() {
  cursorX = cursorY = 0;
  leftDown = rightDown = 0;
  prevLeftDown = prevRightDown = 0;
  prevCursorX = prevCursorY = 0;
  mouseIdle = 0;
  mouseSwallow = 0;
  ClearKeys();
  textEntryActive = 0;
  entryBuffer = nullptr;
  entryCapacity = 0;
  entryLength = 0;
  entryCallback = nullptr;
  entryHighest = 255;
}
