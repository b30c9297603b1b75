// A measuring aid, loaded into the game with LD_PRELOAD by
// scripts/measure_game.py: writes "probe: present N CPU-MS" to standard
// error at the game's first two presents (SDL_RenderPresent or an update of
// the window surface) with the processor time the process has used so far,
// so that the time from the start of the process to the first picture can
// be read from outside, for any build of the game; and at the end "probe:
// presents N", the number of presents. Every call is passed on to SDL
// unchanged.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<int> presents{0};

// At the end of the process: how many presents there were.
struct Count {
  ~Count() {
    char line[48];
    int len = std::snprintf(line, sizeof line, "probe: presents %d\n", presents.load());
    if (len > 0 && write(2, line, (size_t)len) < 0) {
    }
  }
} count;

void Note() {
  int n = ++presents;
  if (n > 2) return;
  struct timespec cpu = {0, 0};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  char line[64];
  int len = std::snprintf(line, sizeof line, "probe: present %d %.1f\n", n,
                          (double)cpu.tv_sec * 1000.0 + (double)cpu.tv_nsec / 1e6);
  if (len > 0 && write(2, line, (size_t)len) < 0) {
  }
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The signatures of SDL's functions, with opaque pointers.
extern "C" {

void SDL_RenderPresent(void* renderer) {
  static auto next = Next<void (*)(void*)>("SDL_RenderPresent");
  Note();
  if (next) next(renderer);
}

int SDL_UpdateWindowSurface(void* window) {
  static auto next = Next<int (*)(void*)>("SDL_UpdateWindowSurface");
  Note();
  return next ? next(window) : -1;
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
  static auto next = Next<int (*)(void*, const void*, int)>("SDL_UpdateWindowSurfaceRects");
  Note();
  return next ? next(window, rects, count) : -1;
}
}
