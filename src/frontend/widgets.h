// Immediate-mode widgets of the menu: list boxes and the tab strip.
#pragma once

struct NamedList;
struct NamedEntry;
struct Image;

enum ClickMode { ClickSelect = 0, ClickToggle = 1, ClickRename = 2 };

struct ListItemInfo {
  const char* text;
  int caret;  // -1, or the caret position while the name is edited
  int index;
  int x, y;
  int width;
  int rowHeight;
};

struct ListBox {
  ListBox(NamedList* list, int x, int y, int width, int height, int rowHeight);
  virtual ~ListBox() = default;
  // Draws one row; the base frames the row in green.
  virtual void DrawItem(const ListItemInfo& info, NamedEntry* entry);

  NamedList* list;
  int x, y;
  int width, height;
  int rowHeight;
  int scroll;  // pixels of the rows above the row area
  Image* thumbImage;
  int thumbFrame;
  int thumbHotFrame;
  int thumbGap;
};

struct TabStrip {
  TabStrip(NamedList* list, int x, int y);
  NamedList* list;
  int x, y;
  Image* tabImage;
  int tabFrame;
  int tabMargin;
  Image* font;
  int fontOffset;
  int letterSpacing;
  int labelX, labelY;
};

extern ListBox& gameListBox;
extern ListBox& helpListBox;
extern ListBox& languageListBox;
extern ListBox& worldListBox;
extern ListBox& levelListBox;
extern TabStrip menuTabs;

extern NamedEntry* editEntry;
extern char editBuffer[256];

void SetListThumb(ListBox* box, Image* image, int thumbFrame, int thumbHotFrame, int thumbGap);
int RunListBox(ListBox* box, int drawFrame, int mode);
void SetListScroll(ListBox* box, int pixels);
void ScrollListToSelection(ListBox* box);
void BeginListEdit(ListBox* box);
void CommitListEdit();
void SetTabImage(TabStrip* strip, Image* tabImage, int tabFrame, int tabMargin);
void SetTabFont(TabStrip* strip, Image* font, int fontOffset, int letterSpacing, int labelX,
                int labelY);
int RunTabStrip(TabStrip* strip);
