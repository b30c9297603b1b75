// Balloon tooltips, the requester and the training tips.
#pragma once

struct Actor;

typedef void (*RequesterCallback)();

extern int tipStage;
extern int trainingLock;

// The stage of the word that closes the training world, shown when its
// last level is won.
constexpr int TrainingClosingStage = 70;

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
// True while the closing word of the training world waits to open or is
// up: the won level's countdown to the menu holds until it is read.
int TrainingEndHeld();
// The point the shown balloon touches and its pointer mode; false when no
// balloon is shown.
int TipPoint(int* x, int* y, int* pointer);
// The fully open balloon's rectangle; false (0) when no balloon is shown.
int TipRect(int* left, int* top, int* width, int* height);
// The requester's box (the button hangs from its bottom edge); false when
// it is closed.
int RequesterRect(int* x, int* y, int* width, int* height);
