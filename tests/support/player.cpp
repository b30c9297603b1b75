// The whole game's scenes over coded pictures (see player.h).
#include "support/player.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "audio/sound.h"
#include "data/language.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "data/world.h"
#include "frontend/screens.h"
#include "game/gamescene.h"
#include "platform/i_sound.h"
#include "platform/i_sound_backend.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "support/coded_sheets.h"
#include "support/data_support.h"
#include "support/play.h"

namespace player {

namespace {

// Guards the part of SetUp that runs once per process; play::SetUp runs on every call, before this
// is read.
bool setUpDone = false;

// A world of four levels, each a start, two floors and an exit in row 3.
World* AddListWorld(const char* name, int number) {
  std::string text =
      std::string("name ") + name + "\nnumber " + std::to_string(number) + "\ngems 0\n";
  for (int level = 0; level < 4; level++) {
    text += "level " + std::to_string(level) + "\n";
    for (int row = 0; row < 8; row++) text += row == 3 ? "S##E....\n" : "........\n";
  }
  World* world = (World*)std::calloc(1, sizeof(World));
  std::string error;
  // Aborts instead of returning null, so a broken level text stops the run here and not inside
  // some later test.
  if (!world || !WorldFromText(text, world, &error)) {
    std::fprintf(stderr, "player: bad world: %s\n", error.c_str());
    std::abort();
  }
  world->path = strdup((std::string("Worlds/") + name + ".wld").c_str());
  NamedEntry* entry = Add(&WorldList, name);
  entry->data = world;
  entry->value = number;
  return world;
}

}  // namespace

// The table owns heap copies: the old text is freed and the new one duplicated, so callers may
// pass a temporary string, as SetUp does for its topics. The table is filled first, since a count
// of 0 would abort on every key.
void SetText(int key, const char* text) {
  if (TextTable.count == 0) InitTextTable();
  if (key < 0 || key >= TextTable.count) std::abort();
  std::free(TextTable.entries[key].data);
  TextTable.entries[key].data = strdup(text);
}

void SetUp() {
  play::SetUp();
  if (setUpDone) return;
  setUpDone = true;
  coded::WriteSheets(play::fixtureDir);
  RegisterScene("Title", TitleScene);
  RegisterScene("Quit", QuitScene);
  for (Star& star : stars) star.y = -1000;
  for (const char* song : {"VANT_IN.IT", "VANTREL.IT"}) {
    // A file of only the four-byte module signature stands in for each song; it has to be there
    // before LoadGameSounds runs below.
    if (FILE* f = std::fopen((play::fixtureDir + "/Sounds/" + song).c_str(), "wb")) {
      std::fputs("IMPM", f);
      std::fclose(f);
    }
  }
  LoadGameSounds();  // the samples are there already; the songs join them
  const struct {
    int key;
    const char* text;
  } texts[] = {
      {TextUntitled, "Untitled"}, {TextYes, "Yes!"},         {TextStart, "Start"},
      {TextGame, "GAME"},         {TextWorld, "WORLD"},      {TextLevel, "LEVEL"},
      {TextHelp, "HELP"},         {TextLanguage, "LANGUAGE"}, {TextGiveUp, "GIVE"},
      {TextSwaps, "SWAP"},        {TextLeft, "LEFT"},        {TextTrainingMission, "Drill"},
      {TextScoreTips, "Score"},   {TextBackTips, "Back"},    {TextDeleteGameReq, "Delete?"},
      {TextQuitReq, "Quit?"},
  };
  for (const auto& t : texts) SetText(t.key, t.text);
  for (int topic = 0; topic < 12; topic++) {
    // Topics take consecutive keys, so topic 3 shows "T3" at TextIntroduction + 3, and all twelve
    // share the same tip.
    SetText(TextIntroduction + topic, ("T" + std::to_string(topic)).c_str());
    SetText(TextIntroductionTips + topic, "Tip");
  }
}

// The reset comes first so that repeated calls do not pile up entries. The tab and help topic
// selections are set after the rebuild, so it cannot replace them.
void MakeLists() {
  SetUp();
  data_test::ResetLists();
  AddListWorld("Ab", 1);
  AddListWorld("Cd", 2);
  SavedGame* first = NewGame("Al");
  first->score = 120;
  NewGame("Bo")->score = 7;
  Add(&LanguageList, "English");
  Add(&LanguageList, "Other");
  LanguageList.selected = 0;
  RebuildMenuLists();
  InfoTabList.selected = 1;
  HelpTopicList.selected = -1;
  WorldList.selected = 0;
  SelectGame(first);
}

void Enter(SceneCall scene) {
  // Drops a wipe or a scene change left over from before, so it cannot disturb the switch or the
  // frame that follows.
  transitionActive = 0;
  pendingScene = nullptr;
  SwitchScene(scene);
  play::Frame();
}

bool RunUntilIn(SceneCall scene, int maxFrames) {
  // Makes one check more than it runs frames: 200 frames give 201 checks, so a scene that arrives
  // on the last frame counts, and 0 only looks at the present state.
  for (int i = 0; i <= maxFrames; i++) {
    if (!transitionActive && currentScene && currentScene->callback == scene) return true;
    if (i < maxFrames) play::Frame();
  }
  return false;
}

std::vector<std::string> Heard() {
  // The log gives effects by number; this maps each loaded sample's id back to its list name.
  std::map<int, std::string> names;
  for (Sample* s = SampleList.first; s; s = s->next)
    if (s->handle) names[s->handle->id] = s->name;
  std::vector<std::string> heard;
  std::istringstream log(I_NullSoundLog());
  std::string line;
  while (std::getline(log, line)) {
    int id = 0;
    if (std::sscanf(line.c_str(), "sample play #%d", &id) == 1) {
      heard.push_back(names.count(id) ? names[id] : "sample #" + std::to_string(id));
      continue;
    }
    // "song play NAME volume V" and "song stop NAME"; the volume goes.
    for (const char* start : {"song play ", "song stop "}) {
      if (line.rfind(start, 0) != 0) continue;
      // The search for a space starts past the 10-character prefix: "song play VANT_IN.IT volume
      // 64" is cut at 20, while a line with no further space stays whole.
      heard.push_back(line.substr(0, line.find(' ', std::strlen(start))));
    }
  }
  return heard;
}

}  // namespace player
