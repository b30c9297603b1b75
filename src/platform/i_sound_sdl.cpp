// The sound interface over SDL2_mixer: WAV samples on any free channel, one
// tracker module at a time through the music stream. The null back end
// (i_sound_null.cpp) takes every call instead when it is the chosen one.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstring>

#include "platform/i_sound.h"
#include "platform/i_sound_backend.h"
#include "platform/i_system.h"

namespace {

// Set while the mixer is open.
bool mixerOpen = false;
// The song whose module is in the music stream, or null.
PlatformSong* currentSong = nullptr;
// The thread closing the last device. SDL's sound thread plays two more
// buffers after it is told to end (over 100 ms) before the device is gone;
// with everything halted nobody needs to wait for that, least of all a game
// that is quitting. A new open waits for it.
SDL_Thread* closer = nullptr;

int SDLCALL CloseDevice(void*) {
  Mix_CloseAudio();
  return 0;
}

// Waits for the last close to end and takes the mixer down the rest of
// the way.
void FinishClose() {
  if (!closer) return;
  SDL_WaitThread(closer, nullptr);
  closer = nullptr;
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool UseNull() { return I_Backend() == PlatformNull; }

// 0..255 to the mixer's 0..128.
int MixerLevel(int volume) {
  if (volume < 0) volume = 0;
  if (volume > 255) volume = 255;
  return (volume * MIX_MAX_VOLUME + 127) / 255;
}

}  // namespace

bool I_SoundInit(int rate, int channels) {
  if (UseNull()) return NullSoundInit(rate, channels);
  if (mixerOpen) I_SoundClose();
  FinishClose();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // Module music needs its decoder before the device opens.
  Mix_Init(MIX_INIT_MOD);
  // No changes allowed: SDL converts our mix at the asked rate for the device.
  if (Mix_OpenAudioDevice(rate, AUDIO_S16SYS, 2, 2048, nullptr, 0) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(channels);
  mixerOpen = true;
  currentSong = nullptr;
  return true;
}

void I_SoundClose() {
  if (UseNull()) {
    NullSoundClose();
    return;
  }
  if (!mixerOpen) return;
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  mixerOpen = false;
  currentSong = nullptr;
  closer = SDL_CreateThread(CloseDevice, "vantrel-sound-close", nullptr);
  if (!closer) {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

PlatformSample* I_SampleLoad(const char* path) {
  if (UseNull()) return NullSampleLoad(path);
  if (!mixerOpen || !path) return nullptr;
  Mix_Chunk* chunk = Mix_LoadWAV(I_RealPath(path, false).c_str());
  if (!chunk) return nullptr;
  PlatformSample* s = new PlatformSample{};
  s->chunk = chunk;
  return s;
}

void I_SampleFree(PlatformSample* sample) {
  if (UseNull()) {
    NullSampleFree(sample);
    return;
  }
  if (!sample) return;
  if (mixerOpen) {
    // A chunk still sounding must be stopped before it is freed.
    int n = Mix_AllocateChannels(-1);
    for (int c = 0; c < n; c++)
      if (Mix_Playing(c) && Mix_GetChunk(c) == sample->chunk) Mix_HaltChannel(c);
    Mix_FreeChunk(sample->chunk);
  }
  delete sample;
}

void I_SampleSetLoop(PlatformSample* sample, bool loop) {
  if (UseNull()) {
    NullSampleSetLoop(sample, loop);
    return;
  }
  if (sample) sample->loop = loop;
}

void I_SamplePlay(PlatformSample* sample) {
  if (UseNull()) {
    NullSamplePlay(sample);
    return;
  }
  if (!mixerOpen || !sample) return;
  // Any free channel; when all are busy the sound is simply not heard.
  Mix_PlayChannel(-1, sample->chunk, sample->loop ? -1 : 0);
}

void I_SetEffectsVolume(int volume) {
  if (UseNull()) {
    NullSetEffectsVolume(volume);
    return;
  }
  if (!mixerOpen) return;
  Mix_Volume(-1, MixerLevel(volume));
}

PlatformSong* I_SongLoad(const char* path) {
  if (UseNull()) return NullSongLoad(path);
  if (!mixerOpen || !path) return nullptr;
  Mix_Music* music = Mix_LoadMUS(I_RealPath(path, false).c_str());
  if (!music) return nullptr;
  PlatformSong* s = new PlatformSong{};
  s->music = music;
  s->volume = 255;
  const char* slash = std::strrchr(path, '/');
  std::snprintf(s->name, sizeof s->name, "%s", slash ? slash + 1 : path);
  return s;
}

void I_SongFree(PlatformSong* song) {
  if (UseNull()) {
    NullSongFree(song);
    return;
  }
  if (!song) return;
  if (mixerOpen) {
    if (currentSong == song) {
      Mix_HaltMusic();
      currentSong = nullptr;
    }
    Mix_FreeMusic(static_cast<Mix_Music*>(song->music));
  }
  delete song;
}

void I_SongPlay(PlatformSong* song) {
  if (UseNull()) {
    NullSongPlay(song);
    return;
  }
  if (!mixerOpen || !song) return;
  // The stream holds one module: starting a song ends any other.
  Mix_HaltMusic();
  currentSong = nullptr;
  Mix_VolumeMusic(MixerLevel(song->volume));
  // The module repeats from its start when its order list ends.
  if (Mix_PlayMusic(static_cast<Mix_Music*>(song->music), -1) != 0) return;
  Mix_VolumeMusic(MixerLevel(song->volume));
  currentSong = song;
  song->playing = true;
  song->paused = false;
}

void I_SongStop(PlatformSong* song) {
  if (UseNull()) {
    NullSongStop(song);
    return;
  }
  if (!song) return;
  song->playing = false;
  song->paused = false;
  if (!mixerOpen || currentSong != song) return;
  Mix_HaltMusic();
  currentSong = nullptr;
}

void I_SongSetPaused(PlatformSong* song, bool paused) {
  if (UseNull()) {
    NullSongSetPaused(song, paused);
    return;
  }
  if (!song) return;
  song->paused = paused;
  // Only the song in the stream can be paused; others are silent anyway.
  if (!mixerOpen || currentSong != song) return;
  if (paused)
    Mix_PauseMusic();
  else
    Mix_ResumeMusic();
}

bool I_SongIsPlaying(PlatformSong* song) {
  if (UseNull()) return NullSongIsPlaying(song);
  if (!mixerOpen || !song || currentSong != song) return false;
  // A paused song still counts as playing.
  return Mix_PlayingMusic() != 0;
}

void I_SongSetVolume(PlatformSong* song, int volume) {
  if (UseNull()) {
    NullSongSetVolume(song, volume);
    return;
  }
  if (!song) return;
  song->volume = volume;
  if (mixerOpen && currentSong == song) Mix_VolumeMusic(MixerLevel(volume));
}
