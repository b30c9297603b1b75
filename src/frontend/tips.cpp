// Balloon tooltips (hover and pinned), the confirm requester, the menu's
// help tips and the training tips of a level.
#include "frontend/tips.h"

#include <cmath>
#include <string>

#include "audio/sound.h"
#include "data/image.h"
#include "data/language.h"
#include "data/namedlist.h"
#include "display/display.h"
#include "display/draw.h"
#include "display/text.h"
#include "shell/actor.h"
#include "shell/input.h"
#include "shell/shell.h"

// The stage of the training tips; 0: none.
int tipStage = 0;
// Raised while the first training tip is up: the board ignores presses.
int trainingLock = False;

namespace {

struct Tooltip {
  int shown;
  int hoverTip;   // alive only while requested every frame
  int x, y;       // the point the balloon's pointer touches
  int pointer;    // 0 to 5: where the balloon sits
  std::string text;  // wrapped
  int W, H;
  float unfold;   // 0 to 1
  int requested;  // a hover request arrived this frame
  int suppressed; // hover tips wait until the mouse moves
  int pointerInside;
};

struct Requester {
  int open;
  int x, y;
  std::string text;  // wrapped
  int W, H;
  RequesterCallback onConfirm;
  int pointerInside;
  int pointerOnButton;
};

Tooltip tip;
Requester requester;

int BorderColour() { return PackColour(194, 194, 194, screenDepth); }
int FillColour() { return PackColour(20, 50, 20, screenDepth); }

Image* TipFont() { return FindImage("Graphics/Fonts.gfx"); }

// Wraps a copy of text to 200 pixels and measures the box around it.
void WrapText(const char* text, std::string* wrapped, int* width, int* height) {
  *wrapped = text != nullptr ? text : "";
  int lines = 1;
  int widest = 0;
  if (Image* font = TipFont()) widest = WrapString(wrapped->data(), 200, font, 0, -1, &lines);
  *width = widest + 9;
  *height = lines * 15 + 8;
}

// The fully open balloon's top-left corner for its pointer mode.
void BalloonCorner(int* L, int* T) {
  int x = tip.x, y = tip.y, W = tip.W, H = tip.H;
  switch (tip.pointer) {
    case 0: *L = x - 10; *T = y + 10; break;
    case 1: *L = x - 10; *T = y - H - 10; break;
    case 2: *L = x - W + 10; *T = y - H - 10; break;
    case 3: *L = x + 10; *T = y - 10; break;
    case 4: *L = x - W - 10; *T = y - 10; break;
    default: *L = x - W / 2; *T = y - H / 2; break;
  }
}

void Stroke(int x, int y, int w, int h) { FillRect(x, y, w, h, BorderColour()); }

void Box(int x, int y, int w, int h) {
  FillRect(x, y, w, h, FillColour());
  FrameRect(x, y, w, h, BorderColour());
}

// A training stage's tip: the point its balloon's pointer touches.
struct StageTip {
  int stage;
  int textKey;  // -1: the editor hint
  int x, y, pointer;
};

// Each training level starts at its stage (1, 10, 20 ... 60) and every
// click moves on to the next stage that has a tip. The levels are laid out
// so that each point lands on the block its text is about: the marble and
// the exit (level 0), a gem, the exit and a coin (1), the skull and a steel
// plate (2), an arrow and the give-up pocket (3), a warp (4), a bomb and
// the score (5), the key and the stones (6).
const StageTip stageTips[] = {
    {1, TextTrainingTips1, 380, 212, 1},   {2, TextTrainingTips2, 476, 212, 2},
    {10, TextTrainingTips21, 380, 66, 1},  {11, TextTrainingTips10, 407, 95, 3},
    {12, TextTrainingTips4, 316, 119, 4},  {20, TextTrainingTips20, 380, 113, 1},
    {21, TextTrainingTips6, 410, 167, 4},  {30, TextTrainingTips30, 380, 147, 0},
    {31, TextTrainingTips31, 90, 314, 3},  {40, TextTrainingTips40, 403, 235, 1},
    {50, TextTrainingTips50, 475, 378, 2}, {51, TextTrainingTips5, 100, 160, 1},
    {60, TextTrainingTips60, 356, 139, 1}, {61, TextTrainingTips3, 340, 191, 4},
    {999, -1, 403, 208, 1},
};

// The closing word of the training world waits for the menu.
int closingWordPending = False;

}  // namespace

void ShowTip(int x, int y, const char* text, int pointer, int hover) {
  if (requester.open) return;
  if (hover) {
    if (tip.suppressed && !MouseMoved()) return;
    if (MouseMoved()) tip.suppressed = False;
    tip.requested = True;
    if (MouseIdleTime() < 20 || tip.shown) return;
  }
  HideTip();
  tip.shown = True;
  tip.hoverTip = hover ? True : False;
  tip.x = x;
  tip.y = y;
  tip.pointer = pointer;
  WrapText(text, &tip.text, &tip.W, &tip.H);
  tip.unfold = 0;
}

void RunTip() {
  if (tip.shown && tip.hoverTip && !tip.requested) {
    HideTip();
    tip.requested = False;
    return;
  }
  if (tip.shown) {
    if (tip.unfold < 1) {
      tip.unfold += frameStep * 0.04f;
      if (tip.unfold > 1) tip.unfold = 1;
    }
    float s = std::sin(tip.unfold * 1.570796327f);
    int W = tip.W, H = tip.H, x = tip.x, y = tip.y;
    int dW = (int)(W - W * s);
    int dH = (int)(H - H * s);
    if (tip.unfold >= 1) dW = dH = 0;
    int L, T, tx = 0, ty = 0;
    BalloonCorner(&L, &T);
    switch (tip.pointer) {
      case 0:
        Stroke(x, y, 1, 10);
        Stroke(x - 1, y + 1, 3, 1);
        Stroke(x - 2, y + 2, 5, 1);
        Box(L, T, W, H - dH);
        tx = x - 6;
        ty = T - dH + 2;
        break;
      case 1:
      case 2:
        Stroke(x, y - 10, 1, 10);
        Stroke(x - 1, y - 2, 3, 1);
        Stroke(x - 2, y - 3, 5, 1);
        Box(L, T + dH, W, H - dH);
        tx = tip.pointer == 1 ? x - 6 : L + 4;
        ty = T + dH + 2;
        break;
      case 3:
        Stroke(x, y, 10, 1);
        Stroke(x + 1, y - 1, 1, 3);
        Stroke(x + 2, y - 2, 1, 5);
        Box(L, T, W - dW, H);
        tx = L - dW + 4;
        ty = y - 8;
        break;
      case 4:
        Stroke(x - 10, y, 10, 1);
        Stroke(x - 2, y - 1, 1, 3);
        Stroke(x - 3, y - 2, 1, 5);
        Box(L + dW, T, W - dW, H);
        tx = L + dW + 4;
        ty = y - 8;
        break;
      default:
        Box(L, T + dH, W, H - dH);
        tx = L + 4;
        ty = T + dH + 2;
        break;
    }
    if (Image* font = TipFont()) {
      SetClip(L + 1, T + 1, L + W - 2, T + H - 2);
      DrawWrappedString(nullptr, tx, ty, tip.text.c_str(), font, 0, 15, -1);
      ResetClip();
    }
    tip.pointerInside = MouseIn(L, T, W, H);
  }
  tip.requested = False;
}

void HideTip() {
  if (!tip.shown) return;
  tip.shown = False;
  tip.text.clear();
  tip.text.shrink_to_fit();
}

int TipShown() { return tip.shown ? True : False; }

void DismissTipOnClick() {
  if (tip.shown && !tip.hoverTip) {
    if (MouseRightClicked()) HelpTopicList.selected = -1;
    if (tip.pointerInside) {
      HelpTopicList.selected = -1;
      SwallowMouse();
    }
    HideTip();
  }
  tip.suppressed = True;
}

void ShowMenuTip(int topic, int hover) {
  static const int place[12][3] = {{170, 342, 1}, {170, 342, 1}, {170, 342, 1}, {360, 70, 4},
                                   {170, 236, 0}, {0, 295, 1},   {360, 118, 4}, {404, 234, 1},
                                   {550, 450, 2}, {58, 100, 1},  {81, 100, 1},  {288, 100, 1}};
  if (topic < 0 || topic > 11) return;
  int x = place[topic][0];
  if (topic == 5) {
    Image* font = TipFont();
    x = (font != nullptr ? StringWidth(GetText(TextHelp), font, 236, -1) : 0) + 88;
  }
  ShowTip(x, place[topic][1], GetText(TextIntroductionTips + topic), place[topic][2], hover);
}

void OpenRequester(int x, int y, const char* text, RequesterCallback onConfirm) {
  CloseRequester();
  requester.open = True;
  requester.x = x;
  requester.y = y;
  WrapText(text, &requester.text, &requester.W, &requester.H);
  requester.onConfirm = onConfirm;
  requester.pointerInside = False;
  requester.pointerOnButton = False;
}

void RunRequester() {
  if (!requester.open) return;
  int x = requester.x, y = requester.y, W = requester.W, H = requester.H;
  Image* font = TipFont();
  Box(x, y, W, H);
  if (font != nullptr) DrawWrappedString(nullptr, x + 4, y + 2, requester.text.c_str(), font, 0, 15, -1);
  const char* label = GetText(TextYes);
  int c = font != nullptr ? StringWidth(label, font, 0, -1) : 0;
  int bx = x + W - c - 20, by = y + H - 1, bw = c + 10, bh = 23;
  Box(bx, by, bw, bh);
  if (font != nullptr) DrawString(nullptr, bx + 4, by + 2, label, font, 0, -1);
  requester.pointerInside = MouseIn(x, y, W, H) ? True : False;
  if (MouseIn(bx, by, bw, bh)) {
    requester.pointerInside = True;
    requester.pointerOnButton = True;
  } else {
    requester.pointerOnButton = False;
  }
}

void ClickRequester() {
  if (!requester.open) return;
  if (requester.pointerInside) SwallowMouse();
  if (requester.pointerOnButton) {
    PlayIfLoaded(sndClick);
    // Closed before the call, so a callback may open a requester of its own.
    RequesterCallback confirm = requester.onConfirm;
    CloseRequester();
    if (confirm != nullptr) confirm();
    SwallowMouse();
    return;
  }
  CloseRequester();
}

void CloseRequester() {
  if (!requester.open) return;
  requester.open = False;
  requester.text.clear();
  requester.onConfirm = nullptr;
}

int RequesterOpen() { return requester.open ? True : False; }

int TipPoint(int* x, int* y, int* pointer) {
  if (!tip.shown) return False;
  *x = tip.x;
  *y = tip.y;
  *pointer = tip.pointer;
  return True;
}

int TipRect(int* left, int* top, int* width, int* height) {
  if (!tip.shown) return False;
  BalloonCorner(left, top);
  *width = tip.W;
  *height = tip.H;
  return True;
}

int RequesterRect(int* x, int* y, int* width, int* height) {
  if (!requester.open) return False;
  *x = requester.x;
  *y = requester.y;
  *width = requester.W;
  *height = requester.H;
  return True;
}

void TrainingWorldFinished() { closingWordPending = True; }

void ShowTrainingClosingWord() {
  if (!closingWordPending) return;
  closingWordPending = False;
  // Where the help on choosing a world points: at the world list.
  ShowTip(360, 118, GetText(TextTrainingTips70), 4, False);
}

void TrainingTipActor(Actor* actor) {
  if (actor->creating) return;
  if (!tip.shown) {
    for (const StageTip& st : stageTips) {
      if (st.stage != tipStage) continue;
      const char* text =
          st.textKey >= 0 ? GetText(st.textKey) : "Press F1 to Enter the Level Maker!";
      ShowTip(st.x, st.y, text, st.pointer, False);
      if (st.stage == 1) trainingLock = True;
      if (st.stage == 2) {
        trainingLock = False;
        tipStage = 9;
      } else {
        tipStage += 1;
      }
      break;
    }
  }
  RunTip();
}
