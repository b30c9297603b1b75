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
