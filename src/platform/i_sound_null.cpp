// The null mixer: plays nothing, but writes one line per call into a text
// record, so that tests can see what the game asked of the sound.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/i_sound.h"
#include "platform/i_sound_backend.h"
#include "platform/i_system.h"

namespace {

// Every call received, one line each.
std::string nullLog;
// How many more start-up attempts fail.
int refusals = 0;
// Serial number of the next loaded sound.
int nextId = 1;

void Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Line(const char* format, ...) {
  char buffer[400];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  nullLog += buffer;
  nullLog += '\n';
}

// The file name without its folders.
const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// A sound loads when its file can be read and is not empty.
bool Readable(const char* path) {
  std::FILE* f = std::fopen(I_RealPath(path, false).c_str(), "rb");
  if (!f) return false;
  bool any = std::fgetc(f) != EOF;
  std::fclose(f);
  return any;
}

// Song names are kept in the handle; samples are named by their serial.
const char* SongName(PlatformSong* song) { return song ? song->name : "(null)"; }

}  // namespace

void I_NullSoundRefuse(int attempts) { refusals = attempts; }
const char* I_NullSoundLog() { return nullLog.c_str(); }
void I_NullSoundClearLog() { nullLog.clear(); }

bool NullSoundInit(int rate, int channels) {
  if (refusals > 0) {
    refusals--;
    Line("init %d %d refused", rate, channels);
    return false;
  }
  Line("init %d %d", rate, channels);
  return true;
}

void NullSoundClose() { Line("close"); }

PlatformSample* NullSampleLoad(const char* path) {
  if (!path || !Readable(path)) {
    Line("sample load %s failed", path ? BaseName(path) : "(null)");
    return nullptr;
  }
  PlatformSample* s = new PlatformSample{};
  s->id = nextId++;
  Line("sample load %s #%d", BaseName(path), s->id);
  return s;
}

void NullSampleFree(PlatformSample* sample) {
  if (!sample) return;
  Line("sample free #%d", sample->id);
  delete sample;
}

void NullSampleSetLoop(PlatformSample* sample, bool loop) {
  if (!sample) return;
  sample->loop = loop;
  Line("sample loop #%d %s", sample->id, loop ? "on" : "off");
}

void NullSamplePlay(PlatformSample* sample) {
  if (!sample) return;
  Line("sample play #%d", sample->id);
}

void NullSetEffectsVolume(int volume) { Line("effects volume %d", volume); }

PlatformSong* NullSongLoad(const char* path) {
  if (!path || !Readable(path)) {
    Line("song load %s failed", path ? BaseName(path) : "(null)");
    return nullptr;
  }
  PlatformSong* s = new PlatformSong{};
  s->id = nextId++;
  s->volume = 255;
  std::snprintf(s->name, sizeof s->name, "%s", BaseName(path));
  Line("song load %s", s->name);
  return s;
}

void NullSongFree(PlatformSong* song) {
  if (!song) return;
  Line("song free %s", song->name);
  delete song;
}

void NullSongPlay(PlatformSong* song) {
  if (!song) return;
  song->playing = true;
  song->paused = false;
  Line("song play %s volume %d", song->name, song->volume);
}

void NullSongStop(PlatformSong* song) {
  if (!song) return;
  song->playing = false;
  song->paused = false;
  Line("song stop %s", song->name);
}

void NullSongSetPaused(PlatformSong* song, bool paused) {
  if (!song) return;
  song->paused = paused;
  Line("song %s %s", paused ? "pause" : "resume", song->name);
}

bool NullSongIsPlaying(PlatformSong* song) {
  bool playing = song && song->playing;
  Line("song playing? %s %s", SongName(song), playing ? "yes" : "no");
  return playing;
}

void NullSongSetVolume(PlatformSong* song, int volume) {
  if (!song) return;
  song->volume = volume;
  Line("song volume %s %d", song->name, volume);
}
