// Language files and the text table: every text shown to the player.
#pragma once

struct NamedList;

// The keys in table order.
enum TextKey {
  TextUntitled = 0,
  TextYes,
  TextStart,
  TextGame,
  TextWorld,
  TextLevel,
  TextHelp,
  TextLanguage,
  TextGiveUp,
  TextPocket,
  TextSwaps,
  TextLeft,
  TextTrainingMission,
  TextScoreTips,
  TextBackTips,
  TextDeleteGameReq,
  TextQuitReq,
  TextIntroduction,  // 17: first help topic
  TextHistory,
  TextAbout,
  TextHowToPlay,
  TextSelectGame,
  TextSelectLanguage,
  TextSelectWorld,
  TextSelectLevel,
  TextStartGame,
  TextCreateGame,
  TextDeleteGame,
  TextExitGame,      // 28: last help topic
  TextIntroductionTips,  // 29: help text of topic 17; topic k at k + 12
  TextTrainingTips1 = 41,
  TextTrainingTips2,
  TextTrainingTips3,
  TextTrainingTips4,
  TextTrainingTips5,
  TextTrainingTips6,
  TextTrainingTips10,
  TextTrainingTips20,
  TextTrainingTips21,
  TextTrainingTips30,
  TextTrainingTips31,
  TextTrainingTips40,
  TextTrainingTips50,
  TextTrainingTips60,
  TextTrainingTips70,
  TextKeyCount  // 56
};

extern const char* const textKeys[TextKeyCount];

// Adds the keys to TextTable (once, before anything else runs).
void InitTextTable();
const char* GetText(int key);
int LoadTexts(NamedList* list, const char* path);
void BuildLanguageList();
void ApplyLanguage();
void RebuildMenuLists();
