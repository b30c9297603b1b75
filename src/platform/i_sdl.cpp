// The SDL2 back end: one window that shows the 640x480 picture full screen
// (scaled with whole pixels, letterboxed) or in a window, the window's
// events turned into the game's messages, and a flip that paces the game.
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/i_local.h"

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
// The streaming texture the back buffer is presented through.
SDL_Texture* texture = nullptr;
uint32_t textureFormat = 0;
int logicalWidth = 640;
int logicalHeight = 480;
// Messages made from SDL's events, waiting for the game.
std::deque<PlatformMessage> queue;
// The last mouse position from an event, in game pixels.
int mouseX = 0;
int mouseY = 0;
// The Latin-1 character each virtual key typed last (0: none).
int keyChars[256] = {};
// The key that went down last, which the following text event belongs to.
int lastKeyDown = -1;
// The renderer says it waits for the retrace.
bool vsyncClaimed = false;
// When the last flip ended (performance-counter units), 0 before the first.
uint64_t lastFlip = 0;
// The window covers the screen (else it is a window on the desktop).
bool fullScreen = true;
// SIGINT or SIGTERM arrived.
volatile sig_atomic_t signalled = 0;
// The destroy message was sent (at most once per window).
bool destroySent = false;
// The window has the focus (as last told to the game).
bool focused = false;

void OnSignal(int) { signalled = 1; }

void InstallSignals() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

void Post(int kind, int code) { queue.push_back({kind, code}); }

void SendDestroy() {
  if (destroySent) return;
  destroySent = true;
  Post(MsgDestroy, 0);
}

// Windows virtual-key code of an SDL key (0 when the game has none).
int VirtualKey(const SDL_Keysym& key) {
  SDL_Keycode k = key.sym;
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return 112 + (k - SDLK_F1);
  if (k >= SDLK_F13 && k <= SDLK_F24) return 124 + (k - SDLK_F13);
  switch (k) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_CLEAR: return 12;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL: case SDLK_RCTRL: return 17;
    case SDLK_LALT: case SDLK_RALT: return 18;
    case SDLK_PAUSE: return 19;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_PRINTSCREEN: return 44;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_LGUI: return 91;
    case SDLK_RGUI: return 92;
    case SDLK_APPLICATION: return 93;
    case SDLK_KP_0: return 96;
    case SDLK_KP_1: return 97;
    case SDLK_KP_2: return 98;
    case SDLK_KP_3: return 99;
    case SDLK_KP_4: return 100;
    case SDLK_KP_5: return 101;
    case SDLK_KP_6: return 102;
    case SDLK_KP_7: return 103;
    case SDLK_KP_8: return 104;
    case SDLK_KP_9: return 105;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_PERIOD: return 110;
    case SDLK_KP_DIVIDE: return 111;
    case SDLK_NUMLOCKCLEAR: return 144;
    case SDLK_SCROLLLOCK: return 145;
    default: break;
  }
  // Punctuation keys by their place on the keyboard.
  switch (key.scancode) {
    case SDL_SCANCODE_SEMICOLON: return 186;
    case SDL_SCANCODE_EQUALS: return 187;
    case SDL_SCANCODE_COMMA: return 188;
    case SDL_SCANCODE_MINUS: return 189;
    case SDL_SCANCODE_PERIOD: return 190;
    case SDL_SCANCODE_SLASH: return 191;
    case SDL_SCANCODE_GRAVE: return 192;
    case SDL_SCANCODE_LEFTBRACKET: return 219;
    case SDL_SCANCODE_BACKSLASH: return 220;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;
    case SDL_SCANCODE_APOSTROPHE: return 222;
    case SDL_SCANCODE_NONUSBACKSLASH: return 226;
    default: break;
  }
  if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
    return 'A' + (key.scancode - SDL_SCANCODE_A);
  if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9)
    return '1' + (key.scancode - SDL_SCANCODE_1);
  if (key.scancode == SDL_SCANCODE_0) return '0';
  return 0;
}

void SetMouse(int x, int y) {
  mouseX = x < 0 ? 0 : (x >= logicalWidth ? logicalWidth - 1 : x);
  mouseY = y < 0 ? 0 : (y >= logicalHeight ? logicalHeight - 1 : y);
}

// The desktop's rectangle (the first display's).
SDL_Rect DesktopBounds() {
  SDL_Rect r = {0, 0, 640, 480};
  int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
  if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &r) != 0 || r.w <= 0 || r.h <= 0)
    r = SDL_Rect{0, 0, 640, 480};
  return r;
}

// A window of whole multiples of the picture that fits on the desktop, or
// the size VANTREL_WINDOW_SIZE asks for ("1280x960"), for measurements.
void WindowedSize(int* w, int* h) {
  if (const char* asked = std::getenv("VANTREL_WINDOW_SIZE")) {
    int aw = 0, ah = 0;
    if (std::sscanf(asked, "%dx%d", &aw, &ah) == 2 && aw > 0 && ah > 0 && aw <= 16384 &&
        ah <= 16384) {
      *w = aw;
      *h = ah;
      return;
    }
  }
  SDL_Rect desk = DesktopBounds();
  int k = std::min((desk.w - 64) / logicalWidth, (desk.h - 96) / logicalHeight);
  if (k < 1) k = 1;
  *w = logicalWidth * k;
  *h = logicalHeight * k;
}

void ToggleFullScreen() {
  if (!window) return;
  if (fullScreen) {
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowResizable(window, SDL_TRUE);
    int w, h;
    WindowedSize(&w, &h);
    SDL_SetWindowSize(window, w, h);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  } else {
    SDL_Rect desk = DesktopBounds();
    SDL_SetWindowResizable(window, SDL_FALSE);
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, desk.x, desk.y);
    SDL_SetWindowSize(window, desk.w, desk.h);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  fullScreen = !fullScreen;
  SDL_ShowCursor(SDL_DISABLE);
}

void PresentTexture() {
  if (!renderer) return;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (texture) SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

// Turns one SDL event into the game's messages.
void Translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      SendDestroy();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (!focused) {
            focused = true;
            Post(MsgActivateApp, 1);
            Post(MsgSetFocus, 0);
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (focused) {
            focused = false;
            Post(MsgKillFocus, 0);
            Post(MsgActivateApp, 0);
          }
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          // The picture is shown again from the texture; the game's frames
          // redraw anyway while it is active.
          PresentTexture();
          Post(MsgPaint, 0);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          SendDestroy();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& k = e.key.keysym;
      // The right Alt key is AltGr on many layouts, which types characters
      // (as Ctrl+Alt does elsewhere); only its Enter and F4 are the system's.
      bool systemKey = k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER || k.sym == SDLK_F4;
      bool alt = (k.mod & KMOD_LALT) != 0 || k.sym == SDLK_LALT || k.sym == SDLK_RALT ||
                 ((k.mod & KMOD_RALT) != 0 && systemKey);
      if (alt) {
        // Alt combinations are the system's: Alt+Enter switches between
        // full screen and a window, Alt+F4 closes; none reaches the game.
        if (!e.key.repeat && (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER)) ToggleFullScreen();
        if (k.sym == SDLK_F4) SendDestroy();
        lastKeyDown = -1;
        break;
      }
      int vk = VirtualKey(k);
      if (vk == 121) {  // F10 is a system key too
        lastKeyDown = -1;
        break;
      }
      if (vk <= 0) {
        lastKeyDown = -1;
        break;
      }
      keyChars[vk] = 0;
      lastKeyDown = vk;
      Post(MsgKeyDown, vk);
      break;
    }
    case SDL_KEYUP: {
      int vk = VirtualKey(e.key.keysym);
      if (vk > 0 && vk != 18 && vk != 121) Post(MsgKeyUp, vk);
      break;
    }
    case SDL_TEXTINPUT: {
      std::string latin;
      if (lastKeyDown > 0 && I_Utf8ToLatin1(e.text.text, &latin) && latin.size() == 1)
        keyChars[lastKeyDown] = (unsigned char)latin[0];
      break;
    }
    case SDL_MOUSEMOTION:
      SetMouse(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
      SetMouse(e.button.x, e.button.y);
      // The second press of a double click is a message of its own that the
      // game does not handle: only its release is seen.
      if (e.button.clicks >= 2 && e.button.clicks % 2 == 0) break;
      if (e.button.button == SDL_BUTTON_LEFT) Post(MsgLButtonDown, 0);
      if (e.button.button == SDL_BUTTON_RIGHT) Post(MsgRButtonDown, 0);
      break;
    case SDL_MOUSEBUTTONUP:
      SetMouse(e.button.x, e.button.y);
      if (e.button.button == SDL_BUTTON_LEFT) Post(MsgLButtonUp, 0);
      if (e.button.button == SDL_BUTTON_RIGHT) Post(MsgRButtonUp, 0);
      break;
    default:
      break;
  }
}

void CheckSignal() {
  if (signalled) {
    signalled = 0;
    SendDestroy();
  }
}

}  // namespace

bool Sdl_CreateWindow(const char* title, bool windowed) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "Vantrel: cannot start the video system: %s\n", SDL_GetError());
    return false;
  }
  std::string name = I_Latin1ToUtf8(title);
  fullScreen = !windowed;
  SDL_Rect desk = DesktopBounds();
  if (fullScreen) {
    // A borderless window over the whole desktop, marked full screen: where
    // no window manager honours the full-screen request, the window still
    // covers the screen by its own size.
    window = SDL_CreateWindow(name.c_str(), desk.x, desk.y, desk.w, desk.h,
                              SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP |
                                  SDL_WINDOW_SHOWN);
  } else {
    int w, h;
    WindowedSize(&w, &h);
    window = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  }
  if (!window) {
    std::fprintf(stderr, "Vantrel: cannot create the window: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::fprintf(stderr, "Vantrel: cannot draw into the window: %s\n", SDL_GetError());
    SDL_DestroyWindow(window);
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  SDL_RendererInfo info;
  vsyncClaimed = SDL_GetRendererInfo(renderer, &info) == 0 &&
                 (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  lastFlip = 0;
  if (std::getenv("VANTREL_VIDEO_INFO")) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    std::fprintf(stderr, "video: driver %s, renderer %s, vsync %s, window %dx%d, refresh %d\n",
                 SDL_GetCurrentVideoDriver(), info.name, vsyncClaimed ? "yes" : "no", w, h,
                 Sdl_GetRefreshRate());
  }
  SDL_RenderSetLogicalSize(renderer, logicalWidth, logicalHeight);
  SDL_RenderSetIntegerScale(renderer, SDL_FALSE);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  InstallSignals();
  queue.clear();
  destroySent = false;
  lastKeyDown = -1;
  for (int& c : keyChars) c = 0;
  // Where the pointer stands now, in game pixels.
  int wx = 0, wy = 0;
  SDL_GetMouseState(&wx, &wy);
  float lx = 0, ly = 0;
  SDL_RenderWindowToLogical(renderer, wx, wy, &lx, &ly);
  SetMouse((int)lx, (int)ly);
  SDL_RaiseWindow(window);
  // A window that is shown is the active one: the game starts active even
  // where no window manager hands out the focus.
  focused = true;
  Post(MsgActivateApp, 1);
  Post(MsgSetFocus, 0);
  PresentTexture();
  return true;
}

void Sdl_DestroyWindow() {
  if (texture) SDL_DestroyTexture(texture);
  texture = nullptr;
  if (renderer) SDL_DestroyRenderer(renderer);
  renderer = nullptr;
  if (window) SDL_DestroyWindow(window);
  if (window) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  window = nullptr;
}

bool Sdl_PeekMessage(PlatformMessage* msg) {
  CheckSignal();
  if (queue.empty() && window) {
    SDL_Event e;
    while (queue.empty() && SDL_PollEvent(&e)) Translate(e);
  }
  CheckSignal();
  if (queue.empty()) return false;
  *msg = queue.front();
  queue.pop_front();
  return true;
}

void Sdl_WaitMessage(PlatformMessage* msg) {
  while (!Sdl_PeekMessage(msg)) {
    if (!window) {
      // No window: only a posted message or a signal can come.
      SDL_Delay(10);
      continue;
    }
    SDL_Event e;
    // Woken now and then to see a signal.
    if (SDL_WaitEventTimeout(&e, 100)) Translate(e);
  }
}

void Sdl_PostQuitMessage(int code) { Post(MsgQuit, code); }

bool Sdl_GetCursorPos(int* x, int* y) {
  if (!window) return false;
  *x = mouseX;
  *y = mouseY;
  return true;
}

int Sdl_KeyToChar(int virtualKey) { return keyChars[virtualKey & 255]; }

uint32_t Sdl_GetTicks() {
  if (!SDL_WasInit(SDL_INIT_TIMER)) SDL_InitSubSystem(SDL_INIT_TIMER);
  return (uint32_t)SDL_GetTicks64();
}

void Sdl_MessageBox(const char* text, const char* title) {
  std::string t = I_Latin1ToUtf8(title);
  std::string m = I_Latin1ToUtf8(text);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, t.c_str(), m.c_str(), window) != 0)
    std::fprintf(stderr, "%s: %s\n", t.c_str(), m.c_str());
}

bool Sdl_SetVideoMode(int width, int height, uint32_t format) {
  if (!renderer) return false;
  SDL_Texture* t =
      SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!t) return false;
  if (texture) SDL_DestroyTexture(texture);
  texture = t;
  textureFormat = format;
  logicalWidth = width;
  logicalHeight = height;
  SDL_RenderSetLogicalSize(renderer, width, height);
  return true;
}

int Sdl_GetRefreshRate() {
  SDL_DisplayMode mode;
  int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
  if (index < 0) index = 0;
  if (SDL_GetCurrentDisplayMode(index, &mode) != 0) return 0;
  return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void Sdl_CloseVideo() {
  if (texture) SDL_DestroyTexture(texture);
  texture = nullptr;
}

void Sdl_Present(SDL_Surface* back) {
  if (!renderer || !texture || !back) return;
  SDL_UpdateTexture(texture, nullptr, back->pixels, back->pitch);
  PresentTexture();
  uint64_t frequency = SDL_GetPerformanceFrequency();
  int hz = Sdl_GetRefreshRate();
  if (hz <= 0) hz = 60;
  uint64_t period = frequency / (uint64_t)hz;
  uint64_t now = SDL_GetPerformanceCounter();
  // A present that waited for the retrace comes about one period after the
  // last one. One that came back much sooner did not wait (no vertical
  // retrace, a virtual display, a driver without vsync): wait out the rest
  // of the period here, so that the game keeps the display's pace.
  if (lastFlip != 0 && now - lastFlip < period * 9 / 10) {
    uint64_t due = lastFlip + period;
    for (;;) {
      now = SDL_GetPerformanceCounter();
      if (now >= due) break;
      uint64_t left = (due - now) * 1000 / frequency;
      SDL_Delay(left > 1 ? (Uint32)(left - 1) : 0);
    }
    // Counted from when the flip was due, so that waking late now and then
    // does not slow the pace.
    lastFlip = now - due < period / 4 ? due : now;
    return;
  }
  lastFlip = now;
}
