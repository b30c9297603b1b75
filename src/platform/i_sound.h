// The sound interface: WAV samples played on free channels with an effects
// master volume, and tracker music modules that play, stop, pause and have a
// volume of their own. Mixing happens on the back end's own threads.
#pragma once

struct PlatformSample;  // opaque
struct PlatformSong;    // opaque

// Opens the mixer in software at the rate with the channel count.
bool I_SoundInit(int rate, int channels);
void I_SoundClose();

PlatformSample* I_SampleLoad(const char* path);
void I_SampleFree(PlatformSample* sample);
void I_SampleSetLoop(PlatformSample* sample, bool loop);
void I_SamplePlay(PlatformSample* sample);
void I_SetEffectsVolume(int volume);  // 0..255

PlatformSong* I_SongLoad(const char* path);
void I_SongFree(PlatformSong* song);
void I_SongPlay(PlatformSong* song);
void I_SongStop(PlatformSong* song);
void I_SongSetPaused(PlatformSong* song, bool paused);
bool I_SongIsPlaying(PlatformSong* song);
void I_SongSetVolume(PlatformSong* song, int volume);  // 0..255

// ---- The null back end's record, for tests --------------------------------
// Makes the null mixer refuse to open (to test silent running).
void I_NullSoundRefuse(int attempts);
// A text log of every call the null mixer received, one line per call.
const char* I_NullSoundLog();
void I_NullSoundClearLog();
