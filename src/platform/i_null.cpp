// The null back end: no window and no screen. Messages come from a script
// that tests write, the cursor is where the script puts it, and the tick
// count advances by one refresh period at every flip, so a run measures the
// same time factor on every machine.
#include <deque>

#include "platform/i_local.h"
#include "platform/i_video.h"

namespace {

// Messages waiting for the game, in order.
std::deque<PlatformMessage> queue;
int cursorXPos = 0;
int cursorYPos = 0;
// The character each virtual key types.
int keyChars[256] = {};
// The refresh rate the flips pretend to wait for.
int refreshRate = 60;
// The tick count in milliseconds, with the fraction kept apart.
double ticks = 0.0;
// Display depths that set-up refuses, one bit per depth.
uint32_t refusedDepths = 0;
// Pixel masks reported instead of the format's own (0: none).
uint32_t maskRed = 0, maskGreen = 0, maskBlue = 0;
// Window creation fails while set (tests of the failure path).
bool refuseWindow = false;
// A window exists.
bool windowOpen = false;
// Flips since the window was made.
int flipCount = 0;
// The last message box shown.
std::string lastBox;
// Debug output and message boxes are only recorded, not printed.
bool quiet = false;

}  // namespace

bool Null_CreateWindow(const char*, bool) {
  if (refuseWindow) return false;
  windowOpen = true;
  flipCount = 0;
  // A new window is activated and given the focus, as on a desktop.
  queue.push_back({MsgActivateApp, 1});
  queue.push_back({MsgSetFocus, 0});
  return true;
}

void Null_DestroyWindow() { windowOpen = false; }

bool Null_PeekMessage(PlatformMessage* msg) {
  if (queue.empty()) return false;
  *msg = queue.front();
  queue.pop_front();
  return true;
}

void Null_WaitMessage(PlatformMessage* msg) {
  // The script has nothing more to say: answer an empty message rather than
  // block a test for ever.
  if (!Null_PeekMessage(msg)) *msg = PlatformMessage{MsgNone, 0};
}

void Null_PostQuitMessage(int code) { queue.push_back({MsgQuit, code}); }

bool Null_GetCursorPos(int* x, int* y) {
  *x = cursorXPos;
  *y = cursorYPos;
  return true;
}

int Null_KeyToChar(int virtualKey) { return keyChars[virtualKey & 255]; }

uint32_t Null_GetTicks() { return (uint32_t)(uint64_t)ticks; }

void Null_MessageBox(const char* text, const char* title) {
  lastBox = std::string(title ? title : "") + ": " + (text ? text : "");
  if (quiet) return;
  std::fprintf(stderr, "%s: %s\n", I_Latin1ToUtf8(title).c_str(), I_Latin1ToUtf8(text).c_str());
}

bool Null_SetVideoMode(int, int, int depth, uint32_t* format) {
  if (depth >= 0 && depth < 32 && (refusedDepths >> depth) & 1) return false;
  if (maskRed | maskGreen | maskBlue) {
    uint32_t f = SDL_MasksToPixelFormatEnum(16, maskRed, maskGreen, maskBlue, 0);
    if (f != SDL_PIXELFORMAT_UNKNOWN) *format = f;
  }
  return true;
}

int Null_GetRefreshRate() { return refreshRate; }

void Null_Flipped() {
  ++flipCount;
  ticks += 1000.0 / (refreshRate > 0 ? refreshRate : 60);
  if (ticks >= 4294967296.0) ticks -= 4294967296.0;
}

// ---- The script ------------------------------------------------------------

void I_NullPushMessage(int kind, int code) { queue.push_back({kind, code}); }

void I_NullSetCursor(int x, int y) {
  cursorXPos = x;
  cursorYPos = y;
}

void I_NullSetKeyChar(int virtualKey, int latin1) { keyChars[virtualKey & 255] = latin1 & 255; }

void I_NullSetRefreshRate(int hz) { refreshRate = hz > 0 ? hz : 60; }

void I_NullAdvanceTicks(uint32_t ms) {
  ticks += ms;
  if (ticks >= 4294967296.0) ticks -= 4294967296.0;
}

void I_NullRefuseDepth(int depth) {
  if (depth <= 0)
    refusedDepths = 0;
  else if (depth < 32)
    refusedDepths |= 1u << depth;
}

void I_NullSetPixelMasks(uint32_t red, uint32_t green, uint32_t blue) {
  maskRed = red;
  maskGreen = green;
  maskBlue = blue;
}

void I_NullRefuseWindow(bool refuse) { refuseWindow = refuse; }

int I_NullFlipCount() { return flipCount; }

const char* I_NullLastMessageBox() { return lastBox.c_str(); }

void I_NullSetQuiet(bool on) { quiet = on; }

bool Null_Quiet() { return quiet; }

void I_NullReset() {
  queue.clear();
  cursorXPos = cursorYPos = 0;
  for (int& c : keyChars) c = 0;
  refreshRate = 60;
  ticks = 0.0;
  refusedDepths = 0;
  maskRed = maskGreen = maskBlue = 0;
  refuseWindow = false;
  flipCount = 0;
  lastBox.clear();
}
