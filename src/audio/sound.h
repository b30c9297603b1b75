// Sound effects and music: two doubly linked lists of loaded sounds over the
// platform's mixer.
#pragma once

struct PlatformSample;
struct PlatformSong;

struct Sample {
  Sample* next;
  Sample* prev;
  PlatformSample* handle;
  char name[32];
};

struct Song {
  Song* next;
  Song* prev;
  PlatformSong* handle;
  int volume;  // percent of musicVolume; 75 when created
  char name[32];
};

struct SampleListHead {
  Sample* cursor;
  Sample* first;
  Sample* last;
  int count;
};

struct SongListHead {
  Song* cursor;
  Song* first;
  Song* last;
  int count;
};

extern int soundEnabled;
extern int mixChannels;
extern int musicOn;
extern int musicVolume;
extern int effectsVolume;
extern SampleListHead SampleList;
extern SongListHead SongList;

int InitSound();
void SetVolumes(float musicPercent, float effectsPercent);
Sample* LoadSample(const char* name, int loop);
Sample* FindSample(const char* name);
void PlaySample(Sample* sample);
Song* LoadSong(const char* name);
Song* FindSong(const char* name);
void PlaySong(Song* song);
void StopSong(Song* song);
void PauseSong();
void ResumeSong();
int IsSongPlaying(Song* song);
void CloseSound();

// The game's sounds, loaded at start-up (null when silent or missing).
extern Sample* sndClick;
extern Sample* sndStart;
extern Sample* sndBack;
extern Sample* sndOpenDoor;
extern Sample* sndCloseDoor;
extern Sample* sndMarbleBounce;
extern Sample* sndMarbleExplo;
extern Sample* sndWarp;
extern Sample* sndGem;
extern Sample* sndArrow;
extern Sample* sndSkull;
extern Sample* sndBomb;
extern Sample* sndKey;
extern Sample* sndCoin;
extern Sample* sndStonesVanish;
extern Sample* sndPocket;
extern Sample* sndSwap;
extern Sample* sndLevelBegin;
extern Sample* sndLevelCompleted;
extern Sample* sndProgress;
extern Sample* sndFall;
extern Sample* sndBuzzer;
extern Song* menuSong;
extern Song* gameSong;

// Loads the 22 samples and the 2 songs in the start-up order.
void LoadGameSounds();
// Plays the sample when it exists.
void PlayIfLoaded(Sample* sample);
// The music rules of the scenes.
void MusicEnterMenu();
void MusicMenuKey();
void MusicEnterGame();
void MusicGameKey();
