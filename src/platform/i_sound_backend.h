// Shared between the two sound back ends: the handle records and the null
// mixer's entry points, which the dispatching functions call.
#pragma once

struct Mix_Chunk;

struct PlatformSample {
  // The SDL back end's decoded chunk (null in the null back end).
  Mix_Chunk* chunk;
  // Serial number for the null back end's record.
  int id;
  // Loops forever when played.
  bool loop;
};

struct PlatformSong {
  // The SDL back end's module (a Mix_Music or an engine of our own).
  void* music;
  int id;
  // 0..255, applied whenever the song plays.
  int volume;
  // State kept by the null back end (the SDL back end asks the mixer).
  bool playing;
  bool paused;
  char name[64];
};

bool NullSoundInit(int rate, int channels);
void NullSoundClose();
PlatformSample* NullSampleLoad(const char* path);
void NullSampleFree(PlatformSample* sample);
void NullSampleSetLoop(PlatformSample* sample, bool loop);
void NullSamplePlay(PlatformSample* sample);
void NullSetEffectsVolume(int volume);
PlatformSong* NullSongLoad(const char* path);
void NullSongFree(PlatformSong* song);
void NullSongPlay(PlatformSong* song);
void NullSongStop(PlatformSong* song);
void NullSongSetPaused(PlatformSong* song, bool paused);
bool NullSongIsPlaying(PlatformSong* song);
void NullSongSetVolume(PlatformSong* song, int volume);
