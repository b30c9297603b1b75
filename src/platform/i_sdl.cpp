// The SDL2 back end: one window that shows the 640x480 picture full screen
// (scaled with whole pixels, letterboxed) or in a window, the window's
// events turned into the game's messages, and a flip that paces the game.
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/i_local.h"
#include "platform/i_present.h"

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
// The streaming texture the back buffer is presented through (the
// renderer's paths only).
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
// When the last flip ended (monotonic clock, ns), 0 before the first.
uint64_t lastFlip = 0;
// The window covers the screen (else it is a window on the desktop).
bool fullScreen = true;
// SIGINT, SIGTERM or SIGHUP arrived.
volatile sig_atomic_t signalled = 0;
// The destroy message was sent (at most once per window).
bool destroySent = false;
// The window has the focus (as last told to the game).
bool focused = false;

// Double clicks are told apart here, in game pixels, as the window system
// the game was made for does: a second press of the same button within
// 500 ms and within a 4 x 4 pixel square around the first is a double
// click, whose press the game does not see. SDL's own count measures its
// radius in window pixels, which grow with the window's scale.
constexpr uint32_t DoubleClickTime = 500;
constexpr int DoubleClickReach = 2;
// The press that may start a double click: its button (0: none), time and
// place in game pixels.
int pairButton = 0;
uint32_t pairTime = 0;
int pairX = 0;
int pairY = 0;

void OnSignal(int) { signalled = 1; }

void InstallSignals() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  // The terminal closing or the session ending: the same orderly end, so
  // the games are saved.
  sigaction(SIGHUP, &sa, nullptr);
}

void Post(int kind, int code) { queue.push_back({kind, code}); }

// bySignal: 1 when a signal ends the run (nobody may be there to answer
// a message box), else 0.
void SendDestroy(int bySignal = 0) {
  if (destroySent) return;
  destroySent = true;
  Post(MsgDestroy, bySignal);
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

// ---- The present --------------------------------------------------------

// How the picture reaches the window.
enum PresentPath {
  // Our own conversion, stretched straight into the window's surface; no
  // renderer. Where drawing is in software anyway (the dummy driver, an X
  // display without hardware OpenGL) this is the cheapest way by far.
  PresentSurface,
  // A 32-bit streaming texture filled by our own conversion; the renderer
  // scales it (on the graphics card, waiting for the retrace).
  PresentTexture32,
  // A texture in the picture's own 16-bit format, converted and scaled by
  // SDL: where a renderer offers no 32-bit format.
  PresentTexture16,
};
PresentPath presentPath = PresentTexture32;
// The picture's pixel format: the display's, RGB565 or RGB555.
uint32_t pictureFormat = SDL_PIXELFORMAT_RGB565;
// The 32-bit value of every 16-bit pixel in the window's or texture's format.
std::vector<uint32_t> colourTable;
// What the colour table was made for.
uint32_t tableFormat = 0;
uint32_t tablePicture = 0;
bool tableStretched = false;
// The window surface the picture was last drawn into, and how it lands there.
SDL_Surface* shownSurface = nullptr;
PresentMap presentMap;
// The picture as last shown: only what differs from it is drawn again.
std::vector<uint16_t> shownPicture;
// Something was shown since the mode was set.
bool pictureShown = false;
// The next present draws the whole window (a new surface, a resize).
bool showWhole = true;
// The runs that changed in this present, and the window areas they cover.
std::vector<PresentSpan> changedSpans;
std::vector<SDL_Rect> changedRects;
// The renderer is SDL's software one (asked for by VANTREL_PRESENT), which
// stretches with colours of its own.
bool softwareRenderer = false;
// The window surface gets the colours of a texture (SDL's pixel conversion)
// even when stretched: where earlier versions showed the picture through
// OpenGL.
bool surfaceTextureColours = false;
// The flip waits out the refresh period where the display has no retrace.
bool pacing = true;
// Start-up and frame figures go to standard error (VANTREL_VIDEO_INFO).
bool videoInfo = false;
// Flips since the window was made, and when the first one was.
uint64_t presentCount = 0;
uint64_t firstPresent = 0;

uint64_t NowNs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint64_t)ts.tv_sec * 1000000000u + (uint64_t)ts.tv_nsec;
}

void MakeColourTable(uint32_t windowFormat, bool stretched) {
  if (colourTable.size() == 65536 && tableFormat == windowFormat &&
      tablePicture == pictureFormat && tableStretched == stretched)
    return;
  colourTable.resize(65536);
  I_MakeColourTable(pictureFormat, windowFormat, stretched, colourTable.data());
  tableFormat = windowFormat;
  tablePicture = pictureFormat;
  tableStretched = stretched;
}

// What an X display offers for OpenGL.
struct X11OpenGl {
  // A client can draw with the graphics card: direct rendering, or NVIDIA's
  // own extension. Without it OpenGL can only be Mesa's software rasteriser.
  bool hardware = true;
  // OpenGL at all (GLX).
  bool any = true;
};

// Asked through the X library SDL has loaded, so that the game does not
// link it.
X11OpenGl X11OpenGlOffered() {
  X11OpenGl gl;
  const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (soft && *soft && std::strcmp(soft, "0") != 0) gl.hardware = false;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return gl;
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) return gl;
  typedef int (*QueryExtension)(Display*, const char*, int*, int*, int*);
  QueryExtension query = (QueryExtension)dlsym(x11, "XQueryExtension");
  if (query) {
    int opcode, event, error;
    auto has = [&](const char* name) {
      return query(wm.info.x11.display, name, &opcode, &event, &error) != 0;
    };
    gl.hardware = gl.hardware && (has("DRI3") || has("DRI2") || has("NV-GLX"));
    gl.any = has("GLX");
  }
  dlclose(x11);
#endif
  return gl;
}

// The way to the screen. VANTREL_PRESENT ("surface", "texture" or
// "texture16") chooses one for measurements; SDL_RENDER_DRIVER naming a
// renderer other than "software" asks for a renderer.
PresentPath ChoosePresentPath() {
  surfaceTextureColours = false;
  if (const char* asked = std::getenv("VANTREL_PRESENT")) {
    if (std::strcmp(asked, "surface") == 0) return PresentSurface;
    if (std::strcmp(asked, "texture") == 0) return PresentTexture32;
    if (std::strcmp(asked, "texture16") == 0) return PresentTexture16;
  }
  const char* render = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (render && *render)
    return std::strcmp(render, "software") == 0 ? PresentSurface : PresentTexture32;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return PresentTexture32;
  if (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)
    return PresentSurface;
  if (std::strcmp(driver, "x11") == 0) {
    X11OpenGl gl = X11OpenGlOffered();
    if (!gl.hardware) {
      // Earlier versions drew here through OpenGL's texture when there was
      // OpenGL at all: the window keeps that texture's colours.
      surfaceTextureColours = gl.any;
      return PresentSurface;
    }
  }
  return PresentTexture32;
}

// The renderer's first 32-bit RGB texture format, the one it would have
// chosen for a 16-bit texture first (0 when it has none).
uint32_t Texture32Format(const SDL_RendererInfo& info) {
  for (uint32_t f : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_ARGB8888,
                     SDL_PIXELFORMAT_ABGR8888})
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
      if (info.texture_formats[i] == f) return f;
  return 0;
}

// Opens the way to the screen for a new window: a renderer, or the window's
// own surface. False when the window cannot be drawn into at all.
bool OpenPresent() {
  presentPath = ChoosePresentPath();
  // The window surface is the display server's shared memory, not a
  // renderer's texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (presentPath != PresentSurface) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    SDL_RendererInfo info;
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
        (info.flags & SDL_RENDERER_SOFTWARE) != 0 && !std::getenv("VANTREL_PRESENT")) {
      // Only software drawing after all: our own stretch is cheaper.
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
    }
    if (!renderer) presentPath = PresentSurface;
  }
  if (presentPath == PresentSurface) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s) {
      // No surface for this window: any renderer SDL has.
      renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
      if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
      if (!renderer) return false;
      presentPath = PresentTexture32;
    } else if (SDL_BYTESPERPIXEL(s->format->format) != 4) {
      // A surface of another depth: SDL's software renderer converts.
      renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
      if (!renderer) return false;
      presentPath = PresentTexture16;
    }
  }
  vsyncClaimed = false;
  softwareRenderer = false;
  if (renderer) {
    SDL_RendererInfo info;
    vsyncClaimed = SDL_GetRendererInfo(renderer, &info) == 0 &&
                   (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    softwareRenderer = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (presentPath == PresentTexture32 && Texture32Format(info) == 0)
      presentPath = PresentTexture16;
    SDL_RenderSetLogicalSize(renderer, logicalWidth, logicalHeight);
    SDL_RenderSetIntegerScale(renderer, SDL_FALSE);
  }
  shownSurface = nullptr;
  pictureShown = false;
  showWhole = true;
  presentCount = 0;
  lastFlip = 0;
  return true;
}

const char* PresentName() {
  switch (presentPath) {
    case PresentSurface: return "window surface";
    case PresentTexture32: return "32-bit texture";
    default: return "16-bit texture";
  }
}

// The picture's viewport in the window as it is now (the surface path).
PresentViewport CurrentViewport() {
  int w = 0, h = 0;
  if (window) SDL_GetWindowSize(window, &w, &h);
  return I_PictureViewport(logicalWidth, logicalHeight, w, h);
}

// A window position in game pixels, as the renderer maps it (unclamped).
void WindowToGame(int wx, int wy, int* x, int* y) {
  if (renderer) {
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(renderer, wx, wy, &lx, &ly);
    *x = (int)lx;
    *y = (int)ly;
  } else {
    I_WindowToPicture(CurrentViewport(), wx, wy, x, y);
  }
}

// Without a renderer, the mouse events of our window are brought into game
// pixels here, as a renderer with a logical size does; and a window that
// changed size or was uncovered is drawn whole at the next present.
int SDLCALL WatchWindowEvents(void*, SDL_Event* e) {
  if (!window || renderer) return 0;
  Uint32 id = SDL_GetWindowID(window);
  switch (e->type) {
    case SDL_MOUSEMOTION:
      if (e->motion.windowID == id) {
        PresentViewport v = CurrentViewport();
        I_WindowToPicture(v, e->motion.x, e->motion.y, &e->motion.x, &e->motion.y);
        e->motion.xrel = (Sint32)((float)e->motion.xrel / v.scale);
        e->motion.yrel = (Sint32)((float)e->motion.yrel / v.scale);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e->button.windowID == id)
        I_WindowToPicture(CurrentViewport(), e->button.x, e->button.y, &e->button.x, &e->button.y);
      break;
    case SDL_WINDOWEVENT:
      if (e->window.windowID == id && (e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                       e->window.event == SDL_WINDOWEVENT_RESIZED))
        showWhole = true;
      break;
    default:
      break;
  }
  return 0;
}

// Whether a window position falls on the 640 x 480 picture, rather than on
// the black bars of a wider or taller window. Measured before any
// conversion to game pixels, so that a position a fraction of a game pixel
// outside is not rounded onto the picture's edge.
bool OnPicture(int wx, int wy) {
  float lx = 0, ly = 0;
  if (renderer) {
    SDL_RenderWindowToLogical(renderer, wx, wy, &lx, &ly);
  } else {
    PresentViewport v = CurrentViewport();
    if (v.scale <= 0) return true;
    lx = (float)(wx - v.x) / v.scale;
    ly = (float)(wy - v.y) / v.scale;
  }
  return lx >= 0 && ly >= 0 && lx < (float)logicalWidth && ly < (float)logicalHeight;
}

// Runs on every event before the renderer (or the watch above) turns window
// pixels into game pixels: a button press outside the picture (on the black
// bars) is dropped, so it never reaches the game pinned to an edge column
// or row. Releases always pass, so that a button held from the picture into
// a bar is let go.
int FilterEvent(void*, SDL_Event* e) {
  if (e->type != SDL_MOUSEBUTTONDOWN || !window) return 1;
  if (e->button.windowID != SDL_GetWindowID(window)) return 1;
  if (OnPicture(e->button.x, e->button.y)) return 1;
  pairButton = 0;
  return 0;
}

// True when this press of the button is the second of a double click.
bool SecondPressOfDoubleClick(int button, uint32_t time, int x, int y) {
  bool second = pairButton == button && time - pairTime <= DoubleClickTime &&
                std::abs(x - pairX) <= DoubleClickReach && std::abs(y - pairY) <= DoubleClickReach;
  if (second) {
    pairButton = 0;  // a third press starts a new pair
  } else {
    pairButton = button;
    pairTime = time;
    pairX = x;
    pairY = y;
  }
  return second;
}

void PresentTexture() {
  if (!renderer) return;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (texture) SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

// The window areas of the changed runs, joined into one rectangle per band
// of picture rows (few rectangles for the display server to copy).
void ChangedRects() {
  constexpr int BandRows = 16;
  changedRects.clear();
  const PresentMap& m = presentMap;
  size_t i = 0;
  while (i < changedSpans.size()) {
    int band = changedSpans[i].row / BandRows;
    int top = changedSpans[i].row, bottom = top;
    int first = changedSpans[i].first, last = changedSpans[i].last;
    for (; i < changedSpans.size() && changedSpans[i].row / BandRows == band; ++i) {
      bottom = changedSpans[i].row;
      first = std::min(first, changedSpans[i].first);
      last = std::max(last, changedSpans[i].last);
    }
    SDL_Rect r;
    r.x = m.left + m.firstColumn[(size_t)first];
    r.w = m.firstColumn[(size_t)last + 1] - m.firstColumn[(size_t)first];
    r.y = m.top + m.firstRow[(size_t)top];
    r.h = m.firstRow[(size_t)bottom + 1] - m.firstRow[(size_t)top];
    if (r.w > 0 && r.h > 0) changedRects.push_back(r);
  }
}

// Draws the picture into the window's surface: all of it when the surface
// is new or whole is asked, else only the runs that changed since the last
// present, and hands the drawn areas to the display.
void PresentToSurface(const uint16_t* picture, int pitch, bool whole) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (!s || SDL_BYTESPERPIXEL(s->format->format) != 4) return;
  if (s != shownSurface || s->w != presentMap.windowWidth || s->h != presentMap.windowHeight ||
      presentMap.pictureWidth != logicalWidth || presentMap.pictureHeight != logicalHeight ||
      showWhole) {
    I_MapPicture(logicalWidth, logicalHeight, s->w, s->h, &presentMap);
    MakeColourTable(s->format->format, !presentMap.unscaled && !surfaceTextureColours);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    shownSurface = s;
    showWhole = false;
    whole = true;
  }
  const int w = logicalWidth, h = logicalHeight;
  if (whole) {
    if (picture != shownPicture.data())
      for (int y = 0; y < h; ++y)
        std::memcpy(&shownPicture[(size_t)y * w], (const uint8_t*)picture + (size_t)y * pitch,
                    (size_t)w * 2);
    changedSpans.clear();
    for (int y = 0; y < h; ++y) changedSpans.push_back({y, 0, w - 1});
  } else {
    I_FindChanges(picture, pitch, shownPicture.data(), w, h, &changedSpans);
    if (changedSpans.empty()) return;
  }
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) {
    // What changed is in the copy already: draw everything next time.
    showWhole = true;
    return;
  }
  I_ShowSpans(presentMap, colourTable.data(), picture, pitch, changedSpans, (uint8_t*)s->pixels,
              s->pitch);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (whole) {
    SDL_UpdateWindowSurface(window);
  } else {
    ChangedRects();
    SDL_UpdateWindowSurfaceRects(window, changedRects.data(), (int)changedRects.size());
  }
}

// Fills the 32-bit texture with the rows that changed, and shows it. False
// when the texture could not be filled.
bool PresentToTexture(const uint16_t* picture, int pitch) {
  const int w = logicalWidth, h = logicalHeight;
  if (softwareRenderer) {
    // SDL's software renderer gave a stretched 16-bit texture the colours
    // of its stretching copy: the texture gets those.
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    PresentMap m;
    I_MapPicture(w, h, ow, oh, &m);
    if (tableStretched != !m.unscaled) pictureShown = false;
    MakeColourTable(textureFormat, !m.unscaled);
  }
  int top = 0, bottom = h;
  if (pictureShown) {
    I_FindChanges(picture, pitch, shownPicture.data(), w, h, &changedSpans);
    top = changedSpans.empty() ? h : changedSpans.front().row;
    bottom = changedSpans.empty() ? h : changedSpans.back().row + 1;
  } else {
    for (int y = 0; y < h; ++y)
      std::memcpy(&shownPicture[(size_t)y * w], (const uint8_t*)picture + (size_t)y * pitch,
                  (size_t)w * 2);
  }
  if (top < bottom) {
    // Only the changed rows are locked: the rest of the texture keeps them.
    SDL_Rect rows = {0, top, w, bottom - top};
    void* pixels = nullptr;
    int texturePitch = 0;
    if (SDL_LockTexture(texture, &rows, &pixels, &texturePitch) == 0) {
      I_ConvertRows(colourTable.data(), picture, pitch, w, top, bottom, (uint8_t*)pixels,
                    texturePitch);
      SDL_UnlockTexture(texture);
    } else {
      // What changed is in the copy already: fill all of it next time.
      PresentTexture();
      return false;
    }
  }
  PresentTexture();
  return true;
}

// Shows the last picture again (the window was uncovered).
void ShowAgain() {
  if (presentPath != PresentSurface) {
    PresentTexture();
    return;
  }
  if (!window) return;
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (!s) return;
  if (pictureShown && !shownPicture.empty()) {
    if (s == shownSurface && !showWhole)
      SDL_UpdateWindowSurface(window);
    else
      PresentToSurface(shownPicture.data(), logicalWidth * 2, true);
    return;
  }
  // Nothing shown yet: black.
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window);
}

// Waits out the rest of the refresh period when the present came back much
// sooner than one period after the last (no vertical retrace, a virtual
// display, a driver without vsync), so that the game keeps the display's
// pace. Sleeps to the due time in one go; a signal ends the wait.
void PaceFlip() {
  uint64_t now = NowNs();
  int hz = Sdl_GetRefreshRate();
  if (hz <= 0) hz = 60;
  uint64_t period = 1000000000u / (uint64_t)hz;
  if (pacing && lastFlip != 0 && now - lastFlip < period * 9 / 10) {
    uint64_t due = lastFlip + period;
    struct timespec ts;
    ts.tv_sec = (time_t)(due / 1000000000u);
    ts.tv_nsec = (long)(due % 1000000000u);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR && !signalled) {
    }
    now = NowNs();
    // Counted from when the flip was due, so that waking late now and then
    // does not slow the pace.
    lastFlip = now >= due && now - due < period / 4 ? due : now;
    return;
  }
  lastFlip = now;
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
          // The last picture is shown again; the game's frames redraw
          // anyway while it is active.
          ShowAgain();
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
      // A press beyond the picture that the filter could not judge (an
      // event of no window) is dropped the same way.
      if (e.button.x < 0 || e.button.y < 0 || e.button.x >= logicalWidth ||
          e.button.y >= logicalHeight) {
        pairButton = 0;
        break;
      }
      SetMouse(e.button.x, e.button.y);
      // The second press of a double click is a message of its own that the
      // game does not handle: only its release is seen. (A press of any
      // other button ends a pair too.)
      if (SecondPressOfDoubleClick(e.button.button, e.button.timestamp, mouseX, mouseY)) break;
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
    SendDestroy(1);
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
  if (!OpenPresent()) {
    std::fprintf(stderr, "Vantrel: cannot draw into the window: %s\n", SDL_GetError());
    SDL_DestroyWindow(window);
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  SDL_AddEventWatch(WatchWindowEvents, nullptr);
  videoInfo = std::getenv("VANTREL_VIDEO_INFO") != nullptr;
  if (videoInfo) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_RendererInfo info;
    const char* name = renderer && SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "none";
    std::fprintf(stderr,
                 "video: driver %s, present %s, renderer %s, vsync %s, window %dx%d, refresh %d\n",
                 SDL_GetCurrentVideoDriver(), PresentName(), name, vsyncClaimed ? "yes" : "no", w,
                 h, Sdl_GetRefreshRate());
  }
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  SDL_SetEventFilter(FilterEvent, nullptr);
  InstallSignals();
  queue.clear();
  pairButton = 0;
  destroySent = false;
  lastKeyDown = -1;
  for (int& c : keyChars) c = 0;
  // Where the pointer stands now, in game pixels.
  int wx = 0, wy = 0;
  SDL_GetMouseState(&wx, &wy);
  int lx = 0, ly = 0;
  WindowToGame(wx, wy, &lx, &ly);
  SetMouse(lx, ly);
  SDL_RaiseWindow(window);
  // A window that is shown is the active one: the game starts active even
  // where no window manager hands out the focus.
  focused = true;
  Post(MsgActivateApp, 1);
  Post(MsgSetFocus, 0);
  ShowAgain();
  return true;
}

void Sdl_DestroyWindow() {
  SDL_SetEventFilter(nullptr, nullptr);
  if (videoInfo && presentCount > 1) {
    double seconds = (double)(NowNs() - firstPresent) / 1e9;
    std::fprintf(stderr, "video: %llu flips in %.1f s, %.1f a second\n",
                 (unsigned long long)presentCount, seconds, (double)presentCount / seconds);
  }
  SDL_DelEventWatch(WatchWindowEvents, nullptr);
  shownSurface = nullptr;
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
  if (!window) return false;
  SDL_Texture* t = nullptr;
  if (presentPath != PresentSurface) {
    if (!renderer) return false;
    SDL_RendererInfo info;
    uint32_t f = format;
    if (presentPath == PresentTexture32 && SDL_GetRendererInfo(renderer, &info) == 0)
      f = Texture32Format(info);
    t = SDL_CreateTexture(renderer, f, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!t) return false;
    if (texture) SDL_DestroyTexture(texture);
    texture = t;
    textureFormat = f;
    SDL_RenderSetLogicalSize(renderer, width, height);
  }
  logicalWidth = width;
  logicalHeight = height;
  pictureFormat = format;
  // Through a texture the picture is never stretched by us.
  if (presentPath == PresentTexture32) MakeColourTable(textureFormat, false);
  shownPicture.assign((size_t)width * height, 0);
  pictureShown = false;
  showWhole = true;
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
  pictureShown = false;
  showWhole = true;
}

void Sdl_Present(SDL_Surface* back) {
  if (!window || !back) return;
  if (back->w != logicalWidth || back->h != logicalHeight ||
      shownPicture.size() != (size_t)logicalWidth * logicalHeight)
    return;
  const uint16_t* picture = (const uint16_t*)back->pixels;
  switch (presentPath) {
    case PresentSurface:
      PresentToSurface(picture, back->pitch, !pictureShown);
      break;
    case PresentTexture32:
      if (!renderer || !texture) return;
      pictureShown = PresentToTexture(picture, back->pitch);
      break;
    case PresentTexture16:
      if (!renderer || !texture) return;
      SDL_UpdateTexture(texture, nullptr, back->pixels, back->pitch);
      PresentTexture();
      break;
  }
  if (presentPath != PresentTexture32) pictureShown = true;
  if (presentCount == 0) {
    firstPresent = NowNs();
    if (videoInfo) std::fprintf(stderr, "video: first frame presented\n");
  }
  ++presentCount;
  PaceFlip();
}

void Sdl_SetPacing(bool on) { pacing = on; }

SDL_Window* Sdl_Window() { return window; }

const char* Sdl_PresentName() { return window ? PresentName() : "none"; }
