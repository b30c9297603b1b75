// Per-frame input: cursor, mouse buttons with their edges, key states, text
// entry into a caller's buffer.
#pragma once

enum KeyState { KeyUp = 0, KeyHit = 1, KeyHeld = 2, KeyReleased = 3 };

extern int cursorX, cursorY;
extern int leftDown, rightDown;
extern int prevLeftDown, prevRightDown;
extern int prevCursorX, prevCursorY;
extern float mouseIdle;
extern int mouseSwallow;
extern unsigned char keyState[256];
extern int textEntryActive;

typedef void (*TextEntryCallback)();

void ReadCursor();
void ClearKeys();
int KeyPressed(int virtualKey);
void UpdateKeys();
void BeginTextEntry(char* buffer, int capacity, TextEntryCallback callback, int highestChar);
void EndTextEntry();
char KeyToChar(int virtualKey);
int MouseLeftClicked();
int MouseRightClicked();
int MouseLeftHeld();
int MouseLeftReleased();
int MouseIn(int x, int y, int width, int height);
int MouseMoved();
float MouseIdleTime();
void SwallowMouse();
void StartInputHistory();
void SwallowStep();
void EndFrameInput();

// What the window procedure records.
void InputKeyDown(int virtualKey);
void InputKeyUp(int virtualKey);
// Resets every input state (tests).
void ResetInput();
