// Balloon tooltips, the requester and the training tips.
#pragma once

struct Actor;

typedef void (*RequesterCallback)();

extern int tipStage;
extern int trainingLock;


void ShowTip(int x, int y, const char* text, int pointer, int hover);
void RunTip();
void HideTip();
int TipShown();
void DismissTipOnClick();
void ShowMenuTip(int topic, int hover);
void OpenRequester(int x, int y, const char* text, RequesterCallback onConfirm);
void RunRequester();
void ClickRequester();
void CloseRequester();
int RequesterOpen();
void TrainingTipActor(Actor* actor);
// The game scene calls this when the training world's last level has been
// won and the game goes back to the menu; the menu then says a closing word.
void TrainingWorldFinished();
// Called by the menu on entering: once after TrainingWorldFinished, shows
// the closing word, pinned, pointing at the worlds to play next.
void ShowTrainingClosingWord();
// The point the shown balloon touches and its pointer mode; false when no
// balloon is shown.
int TipPoint(int* x, int* y, int* pointer);
// The fully open balloon's rectangle; false (0) when no balloon is shown.
int TipRect(int* left, int* top, int* width, int* height);
// The requester's box (the button hangs from its bottom edge); false when
// it is closed.
int RequesterRect(int* x, int* y, int* width, int* height);
