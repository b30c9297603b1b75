// mix-render: records what the game's own sound code plays, at the game's
// volumes, into a WAV file. The game's mixer opens on SDL's disk audio
// driver, which writes the mixed output to a file instead of a sound card
// (here a pipe this program reads); the scene's music rule starts the song
// and the effects named on the command line start at their moments,
// measured in recorded audio, not wall-clock time. No window is opened.
//
//   mix-render [--full] GAME_FOLDER OUT.wav menu|game|none SECONDS [AT:NAME.wav]...
//
// "menu" plays the menu song as the menu screen does, "game" goes on from
// the menu into the game scene, "none" plays effects only. --full plays
// the songs at the mixer's full volume instead of the game's, to see that
// a song never clips.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

void Put32(std::FILE* f, uint32_t v) {
  for (int i = 0; i < 4; i++) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}
void Put16(std::FILE* f, uint32_t v) {
  std::fputc(static_cast<int>(v & 0xFF), f);
  std::fputc(static_cast<int>((v >> 8) & 0xFF), f);
}

// Writes 16-bit stereo PCM at kRate with its WAV header.
bool WriteWav(const std::string& path, const std::vector<char>& data) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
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
  // The disk driver writes every mixed buffer into a pipe that this program
  // reads: the mixer runs as fast as it can but never more than a buffer
  // or two ahead of the reading, so every effect starts at its moment of
  // the recording however busy the machine is.
  std::string fifo = wav + ".fifo";
  unlink(fifo.c_str());
  if (mkfifo(fifo.c_str(), 0600) != 0) {
    std::fprintf(stderr, "cannot make the pipe %s\n", fifo.c_str());
    return 1;
  }
  // Open for reading first (without waiting for a writer), so the driver's
  // own open does not wait for us; then reads block as usual.
  int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    std::fprintf(stderr, "cannot open the pipe %s\n", fifo.c_str());
    unlink(fifo.c_str());
    return 1;
  }
  // With effects to place, the smallest pipe keeps the mixer close behind.
  if (!cues.empty()) fcntl(fd, F_SETPIPE_SZ, 4096);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", fifo.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  if (chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "cannot enter %s\n", folder.c_str());
    return 1;
  }
  I_SelectBackend(PlatformSDL);
  if (!InitSound()) {
    std::fprintf(stderr, "the sound could not start on the disk driver\n");
    close(fd);
    unlink(fifo.c_str());
    return 1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  SetVolumes(static_cast<float>(musicVolume), static_cast<float>(effectsVolume));
  LoadGameSounds();
  if (full) {
    if (menuSong) menuSong->volume = 100;
    if (gameSong) gameSong->volume = 100;
    musicVolume = 100;
  }
  // The menu screen always comes first in the game and sets every song's
  // volume on entry; the game scene relies on that.
  SetVolumes(static_cast<float>(musicVolume), static_cast<float>(effectsVolume));
  if (scene == "menu") MusicEnterMenu();
  if (scene == "game") MusicEnterGame();

  size_t wanted = static_cast<size_t>(seconds * kRate) * kFrameBytes;
  std::vector<char> pcm;
  pcm.reserve(wanted + 8192);
  size_t next = 0;
  int failures = 0;
  char buffer[8192];
  while (pcm.size() < wanted) {
    double t = static_cast<double>(pcm.size()) / (kRate * kFrameBytes);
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
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pcm.insert(pcm.end(), buffer, buffer + n);
  }
  // The mixer may be waiting to write: keep emptying the pipe while it
  // closes, until the driver lets go of it.
  std::thread drain([fd] {
    char sink[8192];
    for (;;) {
      ssize_t n = read(fd, sink, sizeof sink);
      if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
  });
  CloseSound();
  drain.join();
  close(fd);
  unlink(fifo.c_str());
  if (pcm.size() < wanted) {
    std::fprintf(stderr, "the mixer stopped after %zu bytes\n", pcm.size());
    return 1;
  }
  pcm.resize(wanted);
  if (!WriteWav(wav, pcm)) {
    std::fprintf(stderr, "cannot write %s\n", wav.c_str());
    return 1;
  }
  return failures ? 1 : 0;
}
