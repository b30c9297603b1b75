// mix-render: records what the game's own sound code plays, at the game's
// volumes, into a WAV file. The game's mixer opens on SDL's disk audio
// driver, which writes the mixed output to a file instead of a sound card;
// the scene's music rule starts the song and the effects named on the
// command line start at their moments, measured in recorded audio, not
// wall-clock time. No window is opened.
//
//   mix-render [--full] GAME_FOLDER OUT.wav menu|game|none SECONDS [AT:NAME.wav]...
//
// "menu" plays the menu song as the menu screen does, "game" goes on from
// the menu into the game scene, "none" plays effects only. --full plays
// the songs at the mixer's full volume instead of the game's, to see that
// a song never clips.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "audio/sound.h"
#include "platform/i_system.h"

namespace {

// The device format the game asks for: 44.1 kHz, 16-bit, stereo.
constexpr int kRate = 44100;
constexpr int kFrameBytes = 4;

struct Cue {
  double at;
  std::string name;
};

long FileBytes(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

void Put32(std::FILE* f, uint32_t v) {
  for (int i = 0; i < 4; i++) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}
void Put16(std::FILE* f, uint32_t v) {
  std::fputc(static_cast<int>(v & 0xFF), f);
  std::fputc(static_cast<int>((v >> 8) & 0xFF), f);
}

// Wraps bytes [from, to) of the raw recording in a WAV header.
bool RawToWav(const std::string& raw, const std::string& wav, long from, long to) {
  std::FILE* in = std::fopen(raw.c_str(), "rb");
  if (!in) return false;
  if (std::fseek(in, from, SEEK_SET) != 0) {
    std::fclose(in);
    return false;
  }
  std::vector<char> data(static_cast<size_t>(to - from));
  size_t got = std::fread(data.data(), 1, data.size(), in);
  std::fclose(in);
  data.resize(got - got % kFrameBytes);
  std::FILE* out = std::fopen(wav.c_str(), "wb");
  if (!out) return false;
  uint32_t bytes = static_cast<uint32_t>(data.size());
  std::fwrite("RIFF", 1, 4, out);
  Put32(out, 36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, out);
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, 2);
  Put32(out, kRate);
  Put32(out, kRate * kFrameBytes);
  Put16(out, kFrameBytes);
  Put16(out, 16);
  std::fwrite("data", 1, 4, out);
  Put32(out, bytes);
  std::fwrite(data.data(), 1, data.size(), out);
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool full = argc > 1 && std::strcmp(argv[1], "--full") == 0;
  if (full) {
    argv++;
    argc--;
  }
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s [--full] GAME_FOLDER OUT.wav menu|game|none SECONDS [AT:NAME.wav]...\n", argv[0]);
    return 2;
  }
  std::string folder = argv[1], wav = argv[2], scene = argv[3];
  double seconds = std::atof(argv[4]);
  if (wav[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) wav = std::string(cwd) + "/" + wav;
  }
  std::vector<Cue> cues;
  for (int i = 5; i < argc; i++) {
    const char* colon = std::strchr(argv[i], ':');
    if (!colon) {
      std::fprintf(stderr, "cue '%s' is not AT:NAME\n", argv[i]);
      return 2;
    }
    cues.push_back({std::atof(argv[i]), colon + 1});
  }
  std::string raw = wav + ".raw";
  std::remove(raw.c_str());
  // The disk driver writes every mixed buffer to the file. With effects to
  // start it waits 1 ms between buffers (some forty times faster than a
  // sound card plays), so the cues land on time; a song alone goes as fast
  // as the mixer can.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", cues.empty() ? "0" : "1", 1);
  if (chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "cannot enter %s\n", folder.c_str());
    return 1;
  }
  I_SelectBackend(PlatformSDL);
  if (!InitSound()) {
    std::fprintf(stderr, "the sound could not start on the disk driver\n");
    return 1;
  }
  SetVolumes(static_cast<float>(musicVolume), static_cast<float>(effectsVolume));
  LoadGameSounds();
  if (full) {
    if (menuSong) menuSong->volume = 100;
    if (gameSong) gameSong->volume = 100;
    musicVolume = 100;
  }
  // Everything the file holds so far is the mixer's silence; the recording
  // keeps what comes from here on.
  long start = FileBytes(raw);
  // The menu screen always comes first in the game and sets every song's
  // volume on entry; the game scene relies on that.
  SetVolumes(static_cast<float>(musicVolume), static_cast<float>(effectsVolume));
  if (scene == "menu") MusicEnterMenu();
  if (scene == "game") MusicEnterGame();

  long end = start + static_cast<long>(seconds * kRate) * kFrameBytes;
  size_t next = 0;
  int failures = 0;
  for (;;) {
    long now = FileBytes(raw);
    double t = static_cast<double>(now - start) / (kRate * kFrameBytes);
    while (next < cues.size() && cues[next].at <= t) {
      Sample* s = FindSample(cues[next].name.c_str());
      if (s)
        PlaySample(s);
      else {
        std::fprintf(stderr, "no sample %s\n", cues[next].name.c_str());
        failures++;
      }
      next++;
    }
    if (now >= end) break;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  CloseSound();
  bool ok = RawToWav(raw, wav, start, end);
  std::remove(raw.c_str());
  if (!ok) {
    std::fprintf(stderr, "cannot write %s\n", wav.c_str());
    return 1;
  }
  return failures ? 1 : 0;
}
