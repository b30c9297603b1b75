// List boxes and the tab strip, driven with scripted mouse states on the
// null display.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/image.h"
#include "data/namedlist.h"
#include "display/display.h"
#include "display/draw.h"
#include "frontend/widgets.h"
#include "shell/input.h"
#include "shell/shell.h"
#include "support/front_support.h"

namespace {

using namespace front;

// A list box with the base row drawing over a list of its own.
struct WidgetTest : ::testing::Test {
  NamedList list = {0, 0, -1, nullptr};
  ListBox box{&list, 50, 127, 226, 124, 18};

  void SetUp() override {
    OpenNullDisplay();
    ResetInput();
    ClearBack();
  }
  void TearDown() override {
    if (textEntryActive) EndTextEntry();
    Clear(&list);
    MouseIdle(0, 0);
    RunListBox(&box, 0, ClickSelect);  // ends any thumb drag
  }
  void Fill(int rows) {
    for (int i = 0; i < rows; i++) Add(&list, ("Row " + std::to_string(i)).c_str());
  }
  // Screen y of the middle of row i.
  int RowMiddle(int i) const { return box.y - box.scroll + i * box.rowHeight + 9; }
};

int Green() { return PackColour(0, 255, 0, screenDepth); }

// ---- Click modes -------------------------------------------------------------

struct ClickCase {
  int mode;
  int selectedBefore;
  int clickedRow;
  int selectedAfter;
  bool renames;
};

TEST_F(WidgetTest, ClickModesSetSelectionAndAnswerTrue) {
  const ClickCase cases[] = {
      {ClickSelect, -1, 2, 2, false}, {ClickSelect, 2, 2, 2, false},
      {ClickSelect, 1, 3, 3, false},  {ClickToggle, -1, 2, 2, false},
      {ClickToggle, 2, 2, -1, false}, {ClickToggle, 1, 4, 4, false},
      {ClickRename, -1, 2, 2, false}, {ClickRename, 1, 2, 2, false},
      {ClickRename, 2, 2, 2, true},
  };
  Fill(5);
  for (const ClickCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " selected " +
                 std::to_string(c.selectedBefore) + " row " + std::to_string(c.clickedRow));
    list.selected = c.selectedBefore;
    PressLeft(100, RowMiddle(c.clickedRow));
    EXPECT_TRUE(RunListBox(&box, 0, c.mode));
    EXPECT_EQ(list.selected, c.selectedAfter);
    if (c.renames) {
      EXPECT_EQ(editEntry, &list.entries[c.clickedRow]);
      EXPECT_TRUE(textEntryActive);
      EXPECT_STREQ(editBuffer, "Row 2");
      EndTextEntry();
    } else {
      EXPECT_EQ(editEntry, nullptr);
      EXPECT_FALSE(textEntryActive);
    }
    MouseIdle(0, 0);
  }
}

TEST_F(WidgetTest, NoClickOrClickBesideTheRowsAnswersFalse) {
  Fill(3);
  list.selected = 1;
  MouseIdle(100, RowMiddle(0));
  EXPECT_FALSE(RunListBox(&box, 0, ClickSelect));
  // Below the last row but inside the box.
  PressLeft(100, RowMiddle(3));
  EXPECT_FALSE(RunListBox(&box, 0, ClickSelect));
  // Right of the box.
  PressLeft(box.x + box.width + 2, RowMiddle(0));
  EXPECT_FALSE(RunListBox(&box, 0, ClickSelect));
  EXPECT_EQ(list.selected, 1);
}

TEST_F(WidgetTest, ClickOnTheScrolledOutPartOfARowDoesNothing) {
  Fill(10);
  SetListScroll(&box, 10);  // row 0 spans y - 10 to y + 8
  list.selected = 5;
  PressLeft(100, box.y - 5);
  EXPECT_FALSE(RunListBox(&box, 0, ClickSelect));
  EXPECT_EQ(list.selected, 5);
  // Its visible part takes the click.
  PressLeft(100, box.y + 3);
  EXPECT_TRUE(RunListBox(&box, 0, ClickSelect));
  EXPECT_EQ(list.selected, 0);
  // The last rows, scrolled in: row 7 spans y + 116 to y + 134, cut at 124.
  list.selected = -1;
  PressLeft(100, box.y + 126);
  EXPECT_FALSE(RunListBox(&box, 0, ClickSelect));
  EXPECT_EQ(list.selected, -1);
}

TEST_F(WidgetTest, RenameCommitsTypedNameAndWithoutSelectionDoesNothing) {
  Fill(3);
  list.selected = -1;
  BeginListEdit(&box);
  EXPECT_EQ(editEntry, nullptr);
  EXPECT_FALSE(textEntryActive);

  list.selected = 1;
  BeginListEdit(&box);
  ASSERT_EQ(editEntry, &list.entries[1]);
  std::strcat(editBuffer, "!");
  // The row shows the buffer while it is typed; the name is unchanged.
  EXPECT_STREQ(list.entries[1].name, "Row 1");
  EndTextEntry();  // what a click on the menu does
  EXPECT_STREQ(list.entries[1].name, "Row 1!");
  EXPECT_EQ(editEntry, nullptr);
}

TEST_F(WidgetTest, ListWithoutListDrawsNothingAndAnswersFalse) {
  ListBox empty(nullptr, 10, 10, 100, 50, 18);
  PressLeft(20, 20);
  EXPECT_FALSE(RunListBox(&empty, 0, ClickSelect));
  EXPECT_EQ(BackPixel(10 + 100 + 10, 10), 0);  // no thumb either
}

// ---- Scrolling ----------------------------------------------------------------

TEST_F(WidgetTest, SetListScrollClamps) {
  Fill(10);  // 180 pixels of rows in 124: at most 56
  const int cases[][2] = {{-5, 0}, {0, 0}, {30, 30}, {56, 56}, {200, 56}};
  for (const auto& c : cases) {
    SetListScroll(&box, c[0]);
    EXPECT_EQ(box.scroll, c[1]) << c[0];
  }
  Clear(&list);
  Fill(3);  // everything fits
  SetListScroll(&box, 40);
  EXPECT_EQ(box.scroll, 0);
}

TEST_F(WidgetTest, ScrollListToSelection) {
  Fill(10);
  list.selected = 9;  // row bottom 180: at the box's bottom edge
  ScrollListToSelection(&box);
  EXPECT_EQ(box.scroll, 180 - 124);
  list.selected = 7;  // already visible: stays
  ScrollListToSelection(&box);
  EXPECT_EQ(box.scroll, 56);
  list.selected = 1;  // above the window: to the top of the row
  ScrollListToSelection(&box);
  EXPECT_EQ(box.scroll, 18);
  list.selected = -1;
  ScrollListToSelection(&box);
  EXPECT_EQ(box.scroll, 0);
}

// ---- Thumb ----------------------------------------------------------------------

// Length of the green thumb outline drawn in the thumb column.
int ThumbLength(const ListBox& box) {
  int tx = box.x + box.width + box.thumbGap;
  int length = 0;
  for (int y = box.y; y < box.y + box.height + 20; y++)
    if (BackPixel(tx, y) == Green()) length = y - box.y + 1;
  return length;
}

TEST_F(WidgetTest, ThumbLengthFollowsTheVisibleShare) {
  struct {
    int rows;
    int length;
  } cases[] = {
      {10, 85},   // 124 * 124 / 180
      {3, 124},   // everything visible: the whole height
      {100, 16},  // very long list: lengthened to 16
  };
  for (const auto& c : cases) {
    Clear(&list);
    Fill(c.rows);
    box.scroll = 0;
    ClearBack();
    MouseIdle(0, 0);
    RunListBox(&box, 0, ClickSelect);
    EXPECT_EQ(ThumbLength(box), c.length) << c.rows << " rows";
  }
}

TEST_F(WidgetTest, ThumbDragScrollsByTravelOverRatio) {
  struct {
    int rows;
    int drag;
    int scroll;
  } cases[] = {
      {10, 10, 14},    // 10 / (124 / 180)
      {10, 100, 56},   // clamped at the end
      {10, -10, 0},    // clamped at the top
      {100, 10, 153},  // 10 / ((124 - 7) / 1800): the lengthening is left out
  };
  int tx = box.x + box.width + box.thumbGap;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, drag " + std::to_string(c.drag));
    Clear(&list);
    Fill(c.rows);
    box.scroll = 0;
    PressLeft(tx + 5, box.y + 5);
    RunListBox(&box, 0, ClickSelect);
    EXPECT_EQ(box.scroll, 0);
    HoldLeft(tx + 5, box.y + 5 + c.drag);
    RunListBox(&box, 0, ClickSelect);
    EXPECT_EQ(box.scroll, c.scroll);
    // The drag ends with the button; moving on changes nothing.
    ReleaseLeft(tx + 5, box.y + 5 + c.drag);
    RunListBox(&box, 0, ClickSelect);
    MouseIdle(tx + 5, box.y + 60);
    RunListBox(&box, 0, ClickSelect);
    EXPECT_EQ(box.scroll, c.scroll);
  }
}

TEST_F(WidgetTest, ThumbOfAListThatFitsCannotBeDraggedButLightsUp) {
  // Frames 0..2, the thumb at rest, are black (invisible); 3..5, the lit
  // thumb, are white.
  Image* sheet = MakeSheet(6, 10, 4, 3);
  ASSERT_NE(sheet, nullptr);
  Fill(3);
  SetListThumb(&box, sheet, 0, 3, 10);
  int tx = box.x + box.width + box.thumbGap;
  MouseIdle(0, 0);
  RunListBox(&box, 0, ClickSelect);
  EXPECT_EQ(BackPixel(tx, box.y), 0);  // at rest
  PressLeft(tx + 5, box.y + 5);
  RunListBox(&box, 0, ClickSelect);
  HoldLeft(tx + 5, box.y + 50);
  RunListBox(&box, 0, ClickSelect);
  EXPECT_EQ(box.scroll, 0);
  // Lit under the pointer, over the whole height.
  EXPECT_NE(BackPixel(tx, box.y), 0);
  EXPECT_NE(BackPixel(tx, box.y + box.height - 1), 0);
  EXPECT_EQ(BackPixel(tx, box.y + box.height), 0);
  box.thumbImage = nullptr;
  FreeImage(sheet);
}

TEST_F(WidgetTest, DragBelongsToTheBoxWhoseThumbWasPressed) {
  NamedList other = {0, 0, -1, nullptr};
  for (int i = 0; i < 10; i++) Add(&other, "x");
  ListBox second(&other, 342, 60, 230, 124, 18);
  Fill(10);
  int tx = box.x + box.width + box.thumbGap;
  PressLeft(tx + 5, box.y + 5);
  RunListBox(&box, 0, ClickSelect);
  RunListBox(&second, 0, ClickSelect);
  HoldLeft(tx + 5, box.y + 15);
  RunListBox(&box, 0, ClickSelect);
  RunListBox(&second, 0, ClickSelect);
  EXPECT_EQ(box.scroll, 14);
  EXPECT_EQ(second.scroll, 0);
  ReleaseLeft(tx + 5, box.y + 15);
  RunListBox(&box, 0, ClickSelect);
  Clear(&other);
}

// ---- Tab strip ---------------------------------------------------------------------

struct TabTest : WidgetTest {
  NamedList tabs = {0, 0, -1, nullptr};
  TabStrip strip{&tabs, 50, 297};
  Image* font = nullptr;
  Image* pieces = nullptr;

  void SetUp() override {
    WidgetTest::SetUp();
    font = MakeSheet(96, 6, 10);    // every glyph 6 pixels wide, base 0
    pieces = MakeSheet(40, 5, 20);  // tab pieces 20 pixels high
    Add(&tabs, "HELP");
    Add(&tabs, "LANGUAGE");
    tabs.selected = 1;
    SetTabImage(&strip, pieces, 34, 15);
    SetTabFont(&strip, font, 0, -1, 7, 0);
  }
  void TearDown() override {
    Clear(&tabs);
    FreeImage(font);
    FreeImage(pieces);
    WidgetTest::TearDown();
  }
};

TEST_F(TabTest, ClickingTabs) {
  // Tab 0 starts at 48; its hit width is 4 * 6 + 15 = 39 (spacing 0), so
  // tab 1's hit area starts at 87, while it is drawn from 48 + 20 + 15 = 83
  // (labels drawn with spacing -1).
  struct {
    int x, y;
    int selectedBefore;
    bool changed;
    int selectedAfter;
  } cases[] = {
      {60, 300, 1, true, 0},    // another tab
      {60, 300, 0, false, 0},   // the selected tab
      {85, 300, 1, true, 0},    // drawn as tab 1, but still tab 0's hit area
      {87, 300, 0, true, 1},    // the second tab's first pixel
      {47, 300, 1, false, 1},   // left of the first tab
      {60, 315, 1, false, 1},   // below the hit height (20 - 2)
      {150, 300, 0, false, 0},  // past the last tab (87 + 8 * 6 + 15 = 150)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    tabs.selected = c.selectedBefore;
    PressLeft(c.x, c.y);
    EXPECT_EQ(RunTabStrip(&strip) != 0, c.changed);
    EXPECT_EQ(tabs.selected, c.selectedAfter);
  }
  MouseIdle(60, 300);
  tabs.selected = 1;
  EXPECT_FALSE(RunTabStrip(&strip));
  EXPECT_EQ(tabs.selected, 1);
}

TEST_F(TabTest, SelectedTabIsDrawnOnTop) {
  MouseIdle(0, 0);
  RunTabStrip(&strip);
  // Tab 0 from 48, tab 1 from 83, each 20 pixels wider than its label
  // (labels 4 * 5 and 8 * 5 pixels wide): tab 1 ends at 142.
  EXPECT_NE(BackPixel(48, 297), 0);
  EXPECT_NE(BackPixel(142, 300), 0);
  EXPECT_EQ(BackPixel(143, 300), 0);
  EXPECT_EQ(BackPixel(47, 300), 0);

  // With the selected look's three pieces red: tab 0's end (83 to 87)
  // covers the start of tab 1, but tab 1, selected, is drawn again on top.
  for (int frame = 34; frame < 37; frame++) {
    SpriteFrame* f = GetSpriteFrame(pieces, frame);
    for (int y = f->top; y < f->top + f->height; y++)
      for (int x = f->left; x < f->left + f->width; x++) {
        uint8_t* p = &pieces->pixels[(y * pieces->width + x) * 3];
        p[0] = 255, p[1] = 0, p[2] = 0;
      }
  }
  UploadImage(pieces);
  ClearBack();
  RunTabStrip(&strip);
  uint16_t red = (uint16_t)PackColour(255, 0, 0, screenDepth);
  uint16_t white = (uint16_t)PackColour(255, 255, 255, screenDepth);
  EXPECT_EQ(BackPixel(82, 300), white);  // tab 0, unselected
  EXPECT_EQ(BackPixel(83, 300), red);    // tab 1 over it
  EXPECT_EQ(BackPixel(87, 300), red);
}

}  // namespace
