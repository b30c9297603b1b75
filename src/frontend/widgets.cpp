// Immediate-mode widgets of the menu: list boxes and the tab strip. A scene
// runs each widget once per frame; the run call draws it and handles the
// mouse in the same pass and answers whether the user changed something.
#include "frontend/widgets.h"

#include <cstdio>
#include <cstring>

#include "data/image.h"
#include "data/language.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "data/world.h"
#include "display/display.h"
#include "display/draw.h"
#include "display/text.h"
#include "frontend/screens.h"
#include "game/gamescene.h"
#include "shell/input.h"
#include "shell/shell.h"

// ---- Construction ----------------------------------------------------------

ListBox::ListBox(NamedList* list_, int x_, int y_, int width_, int height_, int rowHeight_)
    : list(list_), x(x_), y(y_), width(width_), height(height_), rowHeight(rowHeight_), scroll(0),
      thumbImage(nullptr), thumbFrame(0), thumbHotFrame(0), thumbGap(10) {}

void ListBox::DrawItem(const ListItemInfo& info, NamedEntry*) {
  FrameRect(info.x, info.y, info.width, info.rowHeight, PackColour(0, 255, 0, screenDepth));
}

TabStrip::TabStrip(NamedList* list_, int x_, int y_)
    : list(list_), x(x_), y(y_), tabImage(nullptr), tabFrame(0), tabMargin(0), font(nullptr),
      fontOffset(0), letterSpacing(0), labelX(0), labelY(0) {}

// ---- Row drawing of the menu's lists -----------------------------------------

namespace {

// Grey of selected rows and frames.
int Grey() { return PackColour(194, 194, 194, screenDepth); }

// Frame of the font sheet that marks a level not yet reached.
constexpr int LockedLevelFrame = 235;
// Frame of the font sheet that shows the caret of a name being typed.
constexpr int CaretFrame = 234;

// Help topics and languages: plain text.
struct TextListBox : ListBox {
  using ListBox::ListBox;
  void DrawItem(const ListItemInfo& info, NamedEntry*) override {
    if (list && info.index == list->selected)
      FrameRect(info.x, info.y, info.width, info.rowHeight, Grey());
    DrawString(nullptr, info.x + 4, info.y, info.text, fontSheet, 0, -1);
  }
};

// Save slots: the name (with its caret while it is typed) and the score.
struct GameListBox : ListBox {
  using ListBox::ListBox;
  void DrawItem(const ListItemInfo& info, NamedEntry* entry) override {
    if (list && info.index == list->selected)
      FrameRect(info.x, info.y, info.width, info.rowHeight, Grey());
    if (info.caret == -1)
      DrawString(nullptr, info.x + 4, info.y, info.text, fontSheet, 0, -1);
    else
      DrawStringWithCaret(nullptr, info.x + 4, info.y, info.text, fontSheet, 0, info.caret,
                          CaretFrame, -1);
    const SavedGame* game = entry ? static_cast<const SavedGame*>(entry->data) : nullptr;
    if (game) {
      char score[16];
      std::snprintf(score, sizeof score, "%d", (int)game->score);
      DrawStringRight(nullptr, info.x + info.width - 4, info.y, score, fontSheet, 0, -1);
    }
  }
};

// Worlds: the icon, a frame, the name and the progress.
struct WorldListBox : ListBox {
  using ListBox::ListBox;
  void DrawItem(const ListItemInfo& info, NamedEntry* entry) override {
    if (worldIcons && info.index < worldIcons->frameCount) {
      SpriteFrame* icon = GetSpriteFrame(worldIcons, info.index);
      if (icon && icon->width > 0 && icon->height > 0)
        DrawFrameOpaque(nullptr, info.x + 2, info.y + 2, worldIcons, info.index);
    }
    int colour = (list && info.index == list->selected) ? Grey()
                                                         : PackColour(90, 150, 110, screenDepth);
    FillRect(info.x + 54, info.y + 2, 1, info.rowHeight - 4, colour);
    FrameRect(info.x + 2, info.y + 2, info.width - 4, info.rowHeight - 4, colour);
    const char* name = info.index == 0 ? GetText(TextTrainingMission) : info.text;
    DrawString(nullptr, info.x + 60, info.y + 4, name, fontSheet, 0, -1);
    const World* world = entry ? static_cast<const World*>(entry->data) : nullptr;
    if (world)
      DrawStringRight(nullptr, info.x + info.width - 8, info.y + 4, world->percentText, fontSheet,
                      0, -1);
  }
};

// Levels: four miniatures a row; a click on a reached level picks it.
struct LevelRowListBox : ListBox {
  using ListBox::ListBox;
  void DrawItem(const ListItemInfo& info, NamedEntry*) override {
    int playable = GetPlayableLevelCount();
    for (int k = 0; k < 4; k++) {
      int level = 4 * info.index + k;
      int cx = info.x + 4 + 57 * k;
      int cy = info.y + 2;
      if (level < playable) {
        int w = miniatureSize[0][level] * 5;
        int h = miniatureSize[1][level] * 5;
        int left = cx + 25 - w / 2;
        int top = cy + 25 - h / 2;
        if (miniatureSurface)
          BlitKeyed(left, top, miniatureSurface, (level % 12) * 50, (level / 12) * 50, w + 1,
                    h + 1);
        if (level == GetCurrentLevel()) FrameRect(left - 5, top - 5, w + 11, h + 11, Grey());
        if (MouseLeftClicked() && MouseIn(x, y, width, height) && MouseIn(cx, cy, 50, 50))
          SetCurrentLevel(level);
      } else {
        SpriteFrame* mark = fontSheet ? GetSpriteFrame(fontSheet, LockedLevelFrame) : nullptr;
        if (mark)
          DrawFrame(nullptr, cx + 25 - mark->width / 2, cy + 24 - mark->height / 2, fontSheet,
                    LockedLevelFrame);
      }
    }
  }
};

GameListBox gameBox(&GameList, 50, 127, 226, 124, 18);
TextListBox helpBox(&HelpTopicList, 50, 327, 226, 124, 18);
TextListBox languageBox(&LanguageList, 50, 327, 226, 124, 18);
WorldListBox worldBox(&WorldList, 342, 60, 230, 128, 48);
LevelRowListBox levelBox(&LevelList, 342, 223, 230, 212, 52);

// The thumb being dragged: where the button went down and the scroll then.
struct ThumbDrag {
  int pressX;  // -1 while no drag is going on
  int pressY;
  int scroll;
};
ThumbDrag thumbDrag = {-1, 0, 0};

// The list whose entry editEntry is, so that a commit can check that the
// entry is still one of its entries.
NamedList* editList = nullptr;

int Green() { return PackColour(0, 255, 0, screenDepth); }

int MaxScroll(const ListBox* box) {
  int count = box->list ? box->list->count : 0;
  return count * box->rowHeight - box->height;
}

// Draws the thumb column and lets the thumb be dragged.
void RunThumb(ListBox* box) {
  int count = box->list ? box->list->count : 0;
  float total = (float)count * (float)box->rowHeight;
  float h = (float)box->height;
  float pos = 0.0f;
  float len = h;
  if (total > 0.0f) {
    pos = (float)box->scroll / total * h;
    len = h / total * h;
    if (len > h) len = h;
  }
  int tx = box->x + box->width + box->thumbGap;
  int ty = box->y + (int)pos;
  int pad = 0;
  if (len < 16.0f) {
    pad = (int)(16.0f - len);
    len = 16.0f;
  }
  int length = (int)len;
  // Pixels of thumb travel per pixel of scroll.
  float ratio = (h - (float)pad) / (total > 0.0f ? total : 1.0f);
  int active = 0;

  if (total > h) {
    if (MouseLeftClicked() && MouseIn(tx, ty, 10, length)) {
      thumbDrag.pressX = cursorX;
      thumbDrag.pressY = cursorY;
      thumbDrag.scroll = box->scroll;
    }
    if (thumbDrag.pressX != -1 && tx < thumbDrag.pressX && thumbDrag.pressX < tx + 10 &&
        box->y < thumbDrag.pressY && thumbDrag.pressY < box->y + box->height) {
      if (MouseLeftHeld()) {
        SetListScroll(box, (int)((float)(cursorY - thumbDrag.pressY) / ratio +
                                 (float)thumbDrag.scroll));
        active = -1;
      } else {
        thumbDrag.pressX = -1;
      }
    }
  }
  // A press that no thumb column claims must not outlive its button.
  if (thumbDrag.pressX != -1 && !MouseLeftHeld() && !MouseLeftClicked()) thumbDrag.pressX = -1;

  if (MouseIn(tx, ty, 10, length)) active = -1;

  if (box->thumbImage)
    DrawVBar(tx, ty, length, box->thumbImage, active ? box->thumbHotFrame : box->thumbFrame, 1);
  else
    FrameRect(tx, ty, 10, length, Green());
}

// Starts typing a new name for entry index of the box's list.
void StartEdit(ListBox* box, int index) {
  NamedEntry* entry = EntryAt(box->list, index);
  if (!entry) return;
  std::snprintf(editBuffer, sizeof editBuffer, "%s", entry->name ? entry->name : "");
  editEntry = entry;
  editList = box->list;
  BeginTextEntry(editBuffer, 256, CommitListEdit, 255);
}

}  // namespace

ListBox& gameListBox = gameBox;
ListBox& helpListBox = helpBox;
ListBox& languageListBox = languageBox;
ListBox& worldListBox = worldBox;
ListBox& levelListBox = levelBox;

// Tabs of the menu's lower panel: help topics or languages.
TabStrip menuTabs(&InfoTabList, 50, 297);

// The entry whose name is being typed, null when none.
NamedEntry* editEntry = nullptr;
// The name as typed so far.
char editBuffer[256];

// ---- List box ----------------------------------------------------------------

void SetListThumb(ListBox* box, Image* image, int thumbFrame, int thumbHotFrame, int thumbGap) {
  box->thumbImage = image;
  box->thumbFrame = thumbFrame;
  box->thumbHotFrame = thumbHotFrame;
  box->thumbGap = thumbGap;
}

int RunListBox(ListBox* box, int drawFrame, int mode) {
  if (drawFrame) FrameRect(box->x, box->y, box->width, box->height, Green());
  NamedList* list = box->list;
  if (!list) return 0;

  int result = 0;
  SetClip(box->x, box->y, box->x + box->width - 1, box->y + box->height - 1);
  for (int i = 0; i < list->count; i++) {
    NamedEntry* entry = &list->entries[i];
    int rowY = box->y - box->scroll + i * box->rowHeight;
    ListItemInfo info;
    if (editEntry && entry == editEntry) {
      info.text = editBuffer;
      info.caret = (int)std::strlen(editBuffer);
    } else {
      info.text = entry->name ? entry->name : "";
      info.caret = -1;
    }
    info.index = i;
    info.x = box->x;
    info.y = rowY;
    info.width = box->width;
    info.rowHeight = box->rowHeight;
    box->DrawItem(info, entry);
    // A row's drawing may act on the game (the level rows pick levels);
    // should the list have shrunk meanwhile, stop at its end.
    if (i >= list->count) break;

    if (MouseLeftClicked() && MouseIn(box->x, box->y, box->width, box->height) &&
        MouseIn(box->x, rowY, box->width, box->rowHeight)) {
      if (mode == ClickToggle) {
        list->selected = list->selected == i ? -1 : i;
      } else if (mode == ClickRename) {
        if (list->selected == i)
          StartEdit(box, i);
        else
          list->selected = i;
      } else {
        list->selected = i;
      }
      result = -1;
    }
  }
  ResetClip();
  RunThumb(box);
  return result;
}

void SetListScroll(ListBox* box, int pixels) {
  box->scroll = pixels;
  int most = MaxScroll(box);
  if (box->scroll > most) box->scroll = most;
  if (box->scroll < 0) box->scroll = 0;
}

void ScrollListToSelection(ListBox* box) {
  if (!box->list) return;
  int s = box->list->selected;
  int top = s * box->rowHeight;
  int bottom = (s + 1) * box->rowHeight;
  if (top < box->scroll) box->scroll = top;
  if (bottom > box->scroll + box->height) box->scroll = bottom - box->height;
  SetListScroll(box, box->scroll);
}

void BeginListEdit(ListBox* box) {
  if (!box->list || box->list->selected < 0) return;
  StartEdit(box, box->list->selected);
}

void CommitListEdit() {
  if (!editEntry) return;
  // The entry must still belong to its list (a list that grew or shrank
  // while the name was typed no longer holds it where it was).
  if (editList && editEntry >= editList->entries && editEntry < editList->entries + editList->count)
    RenameEntry(editEntry, editBuffer);
  editEntry = nullptr;
  editList = nullptr;
}

// ---- Tab strip ---------------------------------------------------------------

void SetTabImage(TabStrip* strip, Image* tabImage, int tabFrame, int tabMargin) {
  strip->tabImage = tabImage;
  strip->tabFrame = tabFrame;
  strip->tabMargin = tabMargin;
}

void SetTabFont(TabStrip* strip, Image* font, int fontOffset, int letterSpacing, int labelX,
                int labelY) {
  strip->font = font;
  strip->fontOffset = fontOffset;
  strip->letterSpacing = letterSpacing;
  strip->labelX = labelX;
  strip->labelY = labelY;
}

int RunTabStrip(TabStrip* strip) {
  NamedList* list = strip->list;
  if (!list) return 0;
  int result = 0;
  SpriteFrame* first = strip->tabImage ? GetSpriteFrame(strip->tabImage, strip->tabFrame) : nullptr;
  int tabHeight = first ? first->height : 0;

  if (MouseLeftClicked()) {
    int left = strip->x - 2;
    for (int i = 0; i < list->count; i++) {
      const char* label = list->entries[i].name ? list->entries[i].name : "";
      int w = StringWidth(label, strip->font, strip->fontOffset, 0) + strip->tabMargin;
      if (MouseIn(left, strip->y, w, tabHeight - 2) && i != list->selected) {
        list->selected = i;
        result = -1;
        break;
      }
      left += w;
    }
  }

  // Left edges and label widths as drawn.
  int count = list->count;
  if (count <= 0) return result;
  int lefts[64];
  int widths[64];
  if (count > 64) count = 64;
  int left = strip->x - 2;
  for (int i = 0; i < count; i++) {
    const char* label = list->entries[i].name ? list->entries[i].name : "";
    lefts[i] = left;
    widths[i] = StringWidth(label, strip->font, strip->fontOffset, strip->letterSpacing);
    left += widths[i] + strip->tabMargin;
  }
  for (int i = count - 1; i >= 0; i--) {
    const char* label = list->entries[i].name ? list->entries[i].name : "";
    DrawHBar(lefts[i], strip->y, widths[i] + 20, strip->tabImage, strip->tabFrame + 3);
    DrawString(nullptr, lefts[i] + strip->labelX, strip->y + strip->labelY, label, strip->font,
               strip->fontOffset, strip->letterSpacing);
  }
  int s = list->selected;
  if (s >= 0 && s < count) {
    const char* label = list->entries[s].name ? list->entries[s].name : "";
    DrawHBar(lefts[s], strip->y, widths[s] + 20, strip->tabImage, strip->tabFrame);
    DrawString(nullptr, lefts[s] + strip->labelX, strip->y + strip->labelY + 1, label, strip->font,
               strip->fontOffset, strip->letterSpacing);
  }
  return result;
}
