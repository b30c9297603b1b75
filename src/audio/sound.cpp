// Sound effects and music. Every loaded sound is a record in one of two doubly
// linked lists; the rest of the game keeps plain pointers to the records and
// tests them for null before playing. Without a mixer everything is silent.
#include "audio/sound.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/i_sound.h"
#include "platform/i_system.h"

// Set while the mixer runs; cleared when every start-up attempt failed.
int soundEnabled = 1;
// Software channels asked of the mixer; halved by the last start-up attempt.
int mixChannels = 32;
// Whether music is wanted (the M key toggles it; every run starts with it on).
int musicOn = 1;
// Music volume in percent, fixed.
int musicVolume = 60;
// Effects volume in percent, fixed.
int effectsVolume = 100;
SampleListHead SampleList = {nullptr, nullptr, nullptr, 0};
SongListHead SongList = {nullptr, nullptr, nullptr, 0};

Sample* sndClick = nullptr;
Sample* sndStart = nullptr;
Sample* sndBack = nullptr;
Sample* sndOpenDoor = nullptr;
Sample* sndCloseDoor = nullptr;
Sample* sndMarbleBounce = nullptr;
Sample* sndMarbleExplo = nullptr;
Sample* sndWarp = nullptr;
Sample* sndGem = nullptr;
Sample* sndArrow = nullptr;
Sample* sndSkull = nullptr;
Sample* sndBomb = nullptr;
Sample* sndKey = nullptr;
Sample* sndCoin = nullptr;
Sample* sndStonesVanish = nullptr;
Sample* sndPocket = nullptr;
Sample* sndSwap = nullptr;
Sample* sndLevelBegin = nullptr;
Sample* sndLevelCompleted = nullptr;
Sample* sndProgress = nullptr;
Sample* sndFall = nullptr;
Sample* sndBuzzer = nullptr;
Song* menuSong = nullptr;
Song* gameSong = nullptr;

namespace {

// Both lists share one shape; these work on either record type.
template <typename Head, typename Record>
void AppendRecord(Head* list, Record* record) {
  record->next = nullptr;
  record->prev = list->last;
  if (list->last)
    list->last->next = record;
  else
    list->first = record;
  list->last = record;
  list->cursor = record;
  list->count++;
}

// Takes a record out of its list. The cursor moves to the following record,
// or to the previous one when the record was last, or to null.
template <typename Head, typename Record>
void UnlinkRecord(Head* list, Record* record) {
  if (record->prev)
    record->prev->next = record->next;
  else
    list->first = record->next;
  if (record->next)
    record->next->prev = record->prev;
  else
    list->last = record->prev;
  list->cursor = record->next ? record->next : record->prev;
  record->next = nullptr;
  record->prev = nullptr;
  list->count--;
}

template <typename Head, typename Record>
Record* FindRecord(Head* list, const char* name) {
  if (!soundEnabled || !list->cursor || !name) return nullptr;
  for (Record* r = list->first; r; r = r->next) {
    list->cursor = r;
    if (std::strcmp(r->name, name) == 0) return r;
  }
  list->cursor = list->first;
  return nullptr;
}

// Builds "Sounds/<name>" in a 256-byte buffer; false when it does not fit.
bool SoundPath(const char* name, char* path) {
  int n = std::snprintf(path, 256, "Sounds/%s", name);
  return n >= 0 && n < 256;
}

template <typename Record>
Record* NewRecord() {
  Record* record = static_cast<Record*>(std::calloc(1, sizeof(Record)));
  if (!record) std::exit(1);
  return record;
}

void CopyName(char* dest, const char* name) {
  std::strncpy(dest, name, 31);
  dest[31] = '\0';
}

}  // namespace

int InitSound() {
  soundEnabled = 1;
  // All mixing is done in software by the back end.
  if (I_SoundInit(44100, mixChannels)) return -1;
  if (I_SoundInit(22050, mixChannels)) return -1;
  mixChannels /= 2;
  if (I_SoundInit(22050, mixChannels)) return -1;
  soundEnabled = 0;
  return 0;
}

void SetVolumes(float musicPercent, float effectsPercent) {
  if (!soundEnabled) return;
  float musicLevel = musicPercent * 255.0f * 0.01f;
  float effectsLevel = effectsPercent * 255.0f * 0.01f;
  for (Song* s = SongList.first; s; s = s->next) {
    SongList.cursor = s;
    if (s->handle)
      I_SongSetVolume(s->handle, static_cast<int>(static_cast<float>(s->volume) * musicLevel * 0.01f));
  }
  if (SongList.first) SongList.cursor = SongList.first;
  I_SetEffectsVolume(static_cast<int>(effectsLevel));
}

Sample* FindSample(const char* name) {
  return FindRecord<SampleListHead, Sample>(&SampleList, name);
}

Song* FindSong(const char* name) {
  return FindRecord<SongListHead, Song>(&SongList, name);
}

Sample* LoadSample(const char* name, int loop) {
  if (!soundEnabled || !name) return nullptr;
  if (Sample* found = FindSample(name)) return found;
  // Names longer than the record holds would never match a lookup again.
  if (std::strlen(name) > 31) return nullptr;
  Sample* record = NewRecord<Sample>();
  AppendRecord(&SampleList, record);
  char path[256];
  if (SoundPath(name, path)) record->handle = I_SampleLoad(path);
  if (record->handle) {
    if (loop) I_SampleSetLoop(record->handle, true);
    CopyName(record->name, name);
    return record;
  }
  UnlinkRecord(&SampleList, record);
  std::free(record);
  return nullptr;
}

Song* LoadSong(const char* name) {
  if (!soundEnabled || !name) return nullptr;
  if (Song* found = FindSong(name)) return found;
  if (std::strlen(name) > 31) return nullptr;
  Song* record = NewRecord<Song>();
  AppendRecord(&SongList, record);
  record->volume = 75;
  char path[256];
  if (SoundPath(name, path)) record->handle = I_SongLoad(path);
  if (record->handle) {
    CopyName(record->name, name);
    return record;
  }
  UnlinkRecord(&SongList, record);
  std::free(record);
  return nullptr;
}

void PlaySample(Sample* sample) {
  if (!soundEnabled || !sample || !sample->handle) return;
  I_SamplePlay(sample->handle);
}

void PlaySong(Song* song) {
  if (!soundEnabled || !song || !song->handle) return;
  I_SongPlay(song->handle);
}

void StopSong(Song* song) {
  if (song && song->handle) I_SongStop(song->handle);
}

void PauseSong() {
  if (!soundEnabled) return;
  if (SongList.cursor && SongList.cursor->handle) I_SongSetPaused(SongList.cursor->handle, true);
}

void ResumeSong() {
  if (!soundEnabled) return;
  if (SongList.cursor && SongList.cursor->handle) I_SongSetPaused(SongList.cursor->handle, false);
}

int IsSongPlaying(Song* song) {
  // A missing song (silent run) is simply not playing.
  bool playing = song && song->handle && I_SongIsPlaying(song->handle);
  I_DebugOutput(playing ? "\nMUSIC IS ALREADY PLAYING\n" : "\nMUSIC IS NOT PLAYING\n");
  return playing ? -1 : 0;
}

namespace {

// Empties both lists, songs first, freeing each handle while the mixer runs.
void RemoveAllSounds() {
  while (SongList.cursor) {
    Song* s = SongList.cursor;
    UnlinkRecord(&SongList, s);
    if (soundEnabled && s->handle) I_SongFree(s->handle);
    std::free(s);
  }
  while (SampleList.cursor) {
    Sample* s = SampleList.cursor;
    UnlinkRecord(&SampleList, s);
    if (soundEnabled && s->handle) I_SampleFree(s->handle);
    std::free(s);
  }
}

}  // namespace

void CloseSound() {
  RemoveAllSounds();
  // The game's pointers died with their records.
  sndClick = sndStart = sndBack = sndOpenDoor = sndCloseDoor = nullptr;
  sndMarbleBounce = sndMarbleExplo = sndWarp = sndGem = sndArrow = nullptr;
  sndSkull = sndBomb = sndKey = sndCoin = sndStonesVanish = nullptr;
  sndPocket = sndSwap = sndLevelBegin = sndLevelCompleted = nullptr;
  sndProgress = sndFall = sndBuzzer = nullptr;
  menuSong = gameSong = nullptr;
  if (soundEnabled) I_SoundClose();
}

void LoadGameSounds() {
  // The start-up order; none of them loops.
  struct Entry {
    const char* name;
    Sample** slot;
  };
  static const Entry samples[] = {
      {"Click.wav", &sndClick},
      {"Start.wav", &sndStart},
      {"Back.wav", &sndBack},
      {"OpenDoor.wav", &sndOpenDoor},
      {"CloseDoor.wav", &sndCloseDoor},
      {"MarbleBounce.wav", &sndMarbleBounce},
      {"MarbleExplo.wav", &sndMarbleExplo},
      {"Warp.wav", &sndWarp},
      {"Gem.wav", &sndGem},
      {"Arrow.wav", &sndArrow},
      {"Skull.wav", &sndSkull},
      {"Bomb.wav", &sndBomb},
      {"Key.wav", &sndKey},
      {"Coin.wav", &sndCoin},
      {"StonesVanish.wav", &sndStonesVanish},
      {"Pocket.wav", &sndPocket},
      {"Swap.wav", &sndSwap},
      {"LevelBegin.wav", &sndLevelBegin},
      {"LevelCompleted.wav", &sndLevelCompleted},
      {"Progress.wav", &sndProgress},
      {"Fall.wav", &sndFall},
      {"buzzer.wav", &sndBuzzer},
  };
  for (const Entry& e : samples) *e.slot = LoadSample(e.name, 0);
  menuSong = LoadSong("VANT_IN.IT");
  gameSong = LoadSong("VANTREL.IT");
  if (gameSong) gameSong->volume = 20;
}

void PlayIfLoaded(Sample* sample) {
  if (sample) PlaySample(sample);
}

void MusicEnterMenu() {
  StopSong(menuSong);
  StopSong(gameSong);
  if (musicOn && menuSong) PlaySong(menuSong);
  SetVolumes(static_cast<float>(musicVolume), static_cast<float>(effectsVolume));
}

void MusicMenuKey() {
  musicOn = 1 - musicOn;
  StopSong(menuSong);
  if (musicOn == 1) PlaySong(menuSong);
}

void MusicEnterGame() {
  StopSong(menuSong);
  if (gameSong && !IsSongPlaying(gameSong) && musicOn) {
    PlaySong(gameSong);
    SetVolumes(static_cast<float>(musicVolume), static_cast<float>(effectsVolume));
  }
}

void MusicGameKey() {
  musicOn = 1 - musicOn;
  StopSong(gameSong);
  if (musicOn == 1) {
    PlaySong(gameSong);
    SetVolumes(static_cast<float>(musicVolume), static_cast<float>(effectsVolume));
  }
}
