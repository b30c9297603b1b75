// Tooltips, the requester and the training tips.
#include "frontend/tips.h"

int tipStage;
int trainingLock;

void ShowTip(int, int, const char*, int, int) {}
void RunTip() {}
void HideTip() {}
int TipShown() { return 0; }
void DismissTipOnClick() {}
void ShowMenuTip(int, int) {}
void OpenRequester(int, int, const char*, RequesterCallback) {}
void RunRequester() {}
void ClickRequester() {}
void CloseRequester() {}
int RequesterOpen() { return 0; }
void TrainingTipActor(Actor*) {}
