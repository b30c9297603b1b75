// Immediate-mode widgets of the menu: list boxes and the tab strip.
#include "frontend/widgets.h"

#include "data/namedlist.h"

ListBox::ListBox(NamedList* list_, int x_, int y_, int width_, int height_, int rowHeight_)
    : list(list_), x(x_), y(y_), width(width_), height(height_), rowHeight(rowHeight_), scroll(0),
      thumbImage(nullptr), thumbFrame(0), thumbHotFrame(0), thumbGap(10) {}

void ListBox::DrawItem(const ListItemInfo&, NamedEntry*) {}

TabStrip::TabStrip(NamedList* list_, int x_, int y_)
    : list(list_), x(x_), y(y_), tabImage(nullptr), tabFrame(0), tabMargin(0), font(nullptr),
      fontOffset(0), letterSpacing(0), labelX(0), labelY(0) {}

static ListBox gameBox(&GameList, 50, 127, 226, 124, 18);
static ListBox helpBox(&HelpTopicList, 50, 327, 226, 124, 18);
static ListBox languageBox(&LanguageList, 50, 327, 226, 124, 18);
static ListBox worldBox(&WorldList, 342, 60, 230, 128, 48);
static ListBox levelBox(&LevelList, 342, 223, 230, 212, 52);

ListBox& gameListBox = gameBox;
ListBox& helpListBox = helpBox;
ListBox& languageListBox = languageBox;
ListBox& worldListBox = worldBox;
ListBox& levelListBox = levelBox;
TabStrip menuTabs(&InfoTabList, 50, 297);

NamedEntry* editEntry = nullptr;
char editBuffer[256];

void SetListThumb(ListBox*, Image*, int, int, int) {}
int RunListBox(ListBox*, int, int) { return 0; }
void SetListScroll(ListBox*, int) {}
void ScrollListToSelection(ListBox*) {}
void BeginListEdit(ListBox*) {}
void CommitListEdit() {}
void SetTabImage(TabStrip*, Image*, int, int) {}
void SetTabFont(TabStrip*, Image*, int, int, int, int) {}
int RunTabStrip(TabStrip*) { return 0; }
