// The title, menu ("Progress") and quit scenes, with the menu's two
// generated pictures: the sheet of world icons and the surface of level
// miniatures.
#include "frontend/screens.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "audio/sound.h"
#include "data/files.h"
#include "data/image.h"
#include "data/language.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "data/world.h"
#include "display/display.h"
#include "display/draw.h"
#include "display/text.h"
#include "frontend/tips.h"
#include "frontend/widgets.h"
#include "game/effects.h"
#include "game/gamescene.h"
#include "platform/i_system.h"
#include "shell/actor.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/shell.h"

// Set by QuitConfirmed; the menu leaves for "Quit" when it sees it.
int quitChosen = 0;
// Frame-step units spent on the title screen.
float titleTimer = 0;
// Drives the blinking "Start" label.
float blinkTimer = 0;
// One icon per world, frame i at ((i mod 12) * 52, (i / 12) * 44).
Image* worldIcons = nullptr;
// The menu's sprite sheet, "Graphics/Progress.gfx".
Image* progressSheet = nullptr;
// Level L's miniature in the 50x50 cell at ((L mod 12) * 50, (L / 12) * 50).
Surface* miniatureSurface = nullptr;
// How many levels of the current world have their miniature drawn.
int miniaturesDrawn = 0;
// Per level: [0] width and [1] height of the miniature in board cells.
int miniatureSize[2][64];

namespace {

// The version text beside the title panel.
constexpr const char* VersionText = "Vantrel Version 1.0";

// Key codes the menu reads.
constexpr int KeyEscape = 27;
constexpr int KeyM = 77;
constexpr int KeyF2 = 113;

// Glyph offsets of the menu's fonts inside "Graphics/Fonts.gfx".
constexpr int TextFont = 0;
constexpr int TabFont = 236;
constexpr int HeadingFont = 428;

int Magenta() { return PackColour(255, 0, 255, screenDepth); }

// The whole background image to the top-left corner.
void DrawBackground() {
  if (backgroundImage && backgroundImage->surface)
    BlitOpaque(0, 0, backgroundImage->surface, 0, 0, backgroundImage->width,
               backgroundImage->height);
}

// The world of a WorldList entry, or null.
World* WorldAt(int index) {
  NamedEntry* entry = EntryAt(&WorldList, index);
  return entry ? static_cast<World*>(entry->data) : nullptr;
}

// The saved game of the selected GameList entry, or null.
SavedGame* SelectedGame() {
  NamedEntry* entry = SelectedEntry(&GameList);
  return entry ? static_cast<SavedGame*>(entry->data) : nullptr;
}

// A button of the menu: its rectangle, tip topic and highlight frame.
struct MenuButton {
  int x, y, width, height;
  int tipTopic;
  int highlightFrame;
  void (*onClick)();
};

void NewGameClicked() {
  SavedGame* game = NewGame(GetText(TextUntitled));
  if (!game) return;
  SelectGame(game);
  BeginListEdit(&gameListBox);
}

void DeleteGameClicked() {
  OpenRequester(60, 120, GetText(TextDeleteGameReq), DeleteGameConfirmed);
}

void ExitClicked() { OpenRequester(268, 117, GetText(TextQuitReq), QuitConfirmed); }

void StartClicked() {
  BeginTransition();
  SwitchScene(GameScene);
}

const MenuButton menuButtons[] = {
    {53, 101, 11, 14, 9, 31, NewGameClicked},
    {75, 101, 11, 14, 10, 32, DeleteGameClicked},
    {283, 102, 9, 9, 11, 33, ExitClicked},
    {540, 452, 40, 22, 8, 23, StartClicked},
};

// The frame of an image, or null when it has none of that number.
SpriteFrame* FrameOf(Image* image, int frame) {
  if (!image || frame < 0 || frame >= image->frameCount) return nullptr;
  return GetSpriteFrame(image, frame);
}

}  // namespace

// ---- Title -------------------------------------------------------------------

void TitleScene(int call) {
  if (call == SceneEnter) {
    BeginImageReload();
    backgroundImage = LoadImageQor("Graphics/Title.gfx", -1);
    EndImageReload(-1);
    // The reload dropped every other picture.
    spriteSheet = blockSheet = fontSheet = worldGemSheet = nullptr;
    PlayIfLoaded(sndProgress);
    titleTimer = 0;
  } else if (call == SceneFrame) {
    DrawBackground();
    if (MouseLeftClicked() || titleTimer > 500) {
      BeginTransition();
      SwitchScene(ProgressScene);
    }
    titleTimer += frameStep;
  }
}

// ---- Menu --------------------------------------------------------------------

void ProgressScene(int call) {
  if (call == SceneEnter) {
    BeginImageReload();
    backgroundImage = LoadImageQor("Graphics/Default.bkd", -1);
    progressSheet = LoadImageQor("Graphics/Progress.gfx", -1);
    fontSheet = LoadImageQor("Graphics/Fonts.gfx", 0);
    EndImageReload(-1);
    RequireFrames(progressSheet);
    RequireFrames(fontSheet);
    // The pointer (frames 0 to 15) lives on the menu's sheet; the game's
    // other pictures went with the reload.
    spriteSheet = progressSheet;
    blockSheet = worldGemSheet = nullptr;

    BuildWorldIcons();
    CreateMiniatureSurface();
    RebuildLevelRows();

    struct Decoration {
      int frame, x, y, opaque;
    };
    static const Decoration decorations[] = {
        {30, 42, 21, 0},   {16, 32, 82, 0},   {19, 32, 121, -1}, {20, 32, 259, 0},
        {21, 32, 282, 0},  {19, 32, 321, -1}, {20, 32, 459, 0},  {17, 326, 16, 0},
        {18, 326, 34, -1}, {40, 326, 438, 0}, {22, 540, 452, 0},
    };
    for (const Decoration& d : decorations) {
      if (d.opaque)
        NewOpaqueSpriteActor(nullptr, (float)d.x, (float)d.y, progressSheet, (float)d.frame, 0);
      else
        NewSpriteActor(nullptr, (float)d.x, (float)d.y, progressSheet, (float)d.frame, 0);
    }
    NewLogicActor(MenuActor);
    NewActorAt(CursorBehaviour, 0, 0);
    MusicEnterMenu();
    ShowTrainingClosingWord();
  } else if (call == SceneFrame) {
    // The miniatures went with the lost surfaces.
    if (surfacesRestored) RebuildLevelRows();
    if (MouseLeftClicked() || MouseRightClicked()) {
      ClickRequester();
      DismissTipOnClick();
      EndTextEntry();
    }
    DrawBackground();
    UpdateStars();
    if (quitChosen) {
      quitChosen = 0;
      BeginTransition();
      SwitchScene(QuitScene);
    }
    if (KeyPressed(KeyM)) MusicMenuKey();
  } else if (call == SceneLeave) {
    FreeMiniatureSurface();
    FreeWorldIcons();
  }
}

void MenuActor(Actor* actor) {
  if (actor->creating) {
    UpdateWorldPercentages();
    SetListThumb(&gameListBox, progressSheet, 24, 27, 10);
    SetListThumb(&helpListBox, progressSheet, 24, 27, 10);
    SetListThumb(&languageListBox, progressSheet, 24, 27, 10);
    SetListThumb(&worldListBox, progressSheet, 24, 27, 9);
    SetListThumb(&levelListBox, progressSheet, 24, 27, 9);
    SetTabImage(&menuTabs, progressSheet, 34, 15);
    SetTabFont(&menuTabs, fontSheet, TabFont, -1, 7, 0);
    return;
  }

  // 1. Save slots.
  if (RunListBox(&gameListBox, 0, ClickRename)) {
    PlayIfLoaded(sndClick);
    SavedGame* game = SelectedGame();
    if (game) SelectGame(game);
    UpdateWorldPercentages();
    RebuildLevelRows();
  }

  // 2. Help topics, under the first tab.
  if (InfoTabList.selected == 0 && RunListBox(&helpListBox, 0, ClickToggle)) {
    PlayIfLoaded(sndClick);
    ShowMenuTip(HelpTopicList.selected, 0);
  } else if (MouseLeftClicked()) {
    HelpTopicList.selected = -1;
  }

  // 3. Languages, under the second tab.
  if (InfoTabList.selected == 1 && RunListBox(&languageListBox, 0, ClickSelect)) {
    PlayIfLoaded(sndClick);
    ApplyLanguage();
  }

  // 4. Worlds.
  if (RunListBox(&worldListBox, 0, ClickSelect)) {
    PlayIfLoaded(sndClick);
    World* world = WorldAt(WorldList.selected);
    if (world) SelectWorld(world, WorldList.selected);
    RebuildLevelRows();
  }

  // 5. Levels; the level itself is picked by the row drawing.
  if (RunListBox(&levelListBox, 0, ClickSelect)) PlayIfLoaded(sndClick);

  // 6. Tabs.
  if (RunTabStrip(&menuTabs)) PlayIfLoaded(sndSwap);

  // 7. Buttons.
  for (const MenuButton& button : menuButtons) {
    if (!MouseIn(button.x, button.y, button.width, button.height)) continue;
    ShowMenuTip(button.tipTopic, -1);
    DrawFrame(nullptr, button.x, button.y, progressSheet, button.highlightFrame);
    if (MouseLeftReleased()) {
      PlayIfLoaded(sndStart);
      button.onClick();
    }
  }
  if (KeyPressed(KeyEscape) && !RequesterOpen()) {
    PlayIfLoaded(sndStart);
    ExitClicked();
  }

  // 8. The blinking "Start".
  blinkTimer += frameStep;
  if (blinkTimer < 35)
    DrawStringRight(nullptr, 536, 455, GetText(TextStart), fontSheet, TextFont, -1);
  else if (blinkTimer > 70)
    blinkTimer = 0;

  // 9. Fixed texts.
  DrawStringRight(nullptr, 300, 52, VersionText, fontSheet, TextFont, -1);
  DrawStringCentred(nullptr, 164, 91, GetText(TextGame), fontSheet, HeadingFont, -1);
  DrawStringCentred(nullptr, 462, 26, GetText(TextWorld), fontSheet, HeadingFont, -1);
  DrawStringCentred(nullptr, 462, 189, GetText(TextLevel), fontSheet, HeadingFont, -1);

  // 10. Where the pointer is, for laying out the screen.
  if (KeyPressed(KeyF2)) {
    char text[64];
    std::snprintf(text, sizeof text, "cursor loc: %d, %d\n", cursorX, cursorY);
    I_DebugOutput(text);
  }

  // 11. Balloon and requester over everything.
  RunTip();
  RunRequester();
}

void DeleteGameConfirmed() {
  SavedGame* game = SelectedGame();
  if (game) DeleteGame(game);
  if (GameList.count == 0) {
    SavedGame* fresh = NewGame(GetText(TextUntitled));
    if (fresh) SelectGame(fresh);
    return;
  }
  if (GameList.selected >= GameList.count) GameList.selected = GameList.count - 1;
  if (GameList.selected < 0) GameList.selected = 0;
  SavedGame* next = SelectedGame();
  if (next) SelectGame(next);
}

void QuitConfirmed() { quitChosen = -1; }

// ---- World icons ---------------------------------------------------------------

void BuildWorldIcons() {
  FreeWorldIcons();
  int count = WorldList.count;
  worldIcons = NewImage(640, (count / 12 + 1) * 44, 24);
  if (!worldIcons) return;
  for (int i = 0; i < count; i++) {
    int dx = (i % 12) * 52;
    int dy = (i / 12) * 44;
    World* world = WorldAt(i);
    std::string path = world && world->path ? world->path : "";
    bool added = false;
    if (path.size() >= 3) {
      path.replace(path.size() - 3, 3, "gfx");
      if (FileExists(path.c_str())) {
        Image* picture = LoadImageQor(path.c_str(), 0);
        SpriteFrame* frame = FrameOf(picture, 0);
        if (frame) {
          // An icon keeps to its place on the sheet and to its picture.
          int w = frame->width, h = frame->height;
          if (w > 52) w = 52;
          if (h > 44) h = 44;
          if (frame->left < 0 || frame->top < 0 || frame->left + w > picture->width ||
              frame->top + h > picture->height)
            w = h = 0;
          if (w > 0 && h > 0) {
            CopyImageRect(worldIcons, dx, dy, picture, frame->left, frame->top, w, h);
            AddSpriteFrame(worldIcons, dx, dy, w, h);
            added = true;
          }
        }
        if (picture) FreeImage(picture);
      }
    }
    if (!added) AddSpriteFrame(worldIcons, dx, dy, 0, 0);
  }
  CreateImageSurface(worldIcons);
}

void FreeWorldIcons() {
  if (worldIcons) FreeImage(worldIcons);
  worldIcons = nullptr;
}

// ---- Level miniatures ----------------------------------------------------------

void CreateMiniatureSurface() {
  FreeMiniatureSurface();
  miniatureSurface = NewSurface(640, 300);
  miniaturesDrawn = 0;
  if (!miniatureSurface) return;
  SetSurfaceKey(miniatureSurface, Magenta());
  FillSurfaceRect(miniatureSurface, 0, 0, 640, 300, Magenta());
}

void FreeMiniatureSurface() {
  if (miniatureSurface) FreeSurface(miniatureSurface);
  miniatureSurface = nullptr;
}

void DrawMiniatures() {
  World* world = CurrentWorld;
  if (!world) return;
  int count = world->levelCount;
  if (count > WorldLevels) count = WorldLevels;
  int green = PackColour(90, 170, 110, screenDepth);
  for (int level = miniaturesDrawn < 0 ? 0 : miniaturesDrawn; level < count; level++) {
    const int32_t* cells = &world->cells[level * LevelCells];
    int top = 8, bottom = -1, left = 8, right = -1;
    for (int row = 0; row < 8; row++)
      for (int col = 0; col < 8; col++)
        if (cells[col + 8 * row] >= 0) {
          if (row < top) top = row;
          if (row > bottom) bottom = row;
          if (col < left) left = col;
          if (col > right) right = col;
        }
    int cols = right >= left ? right - left + 1 : 0;
    int rows = bottom >= top ? bottom - top + 1 : 0;
    miniatureSize[0][level] = cols;
    miniatureSize[1][level] = rows;
    int cellX = (level % 12) * 50;
    int cellY = (level / 12) * 50;
    if (miniatureSurface) {
      FillSurfaceRect(miniatureSurface, cellX, cellY, 50, 50, Magenta());
      for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
          if (cells[(left + c) + 8 * (top + r)] == -1) continue;
          int sx = cellX + 5 * c;
          int sy = cellY + 5 * r;
          FillSurfaceRect(miniatureSurface, sx, sy, 6, 6, green);
          FillSurfaceRect(miniatureSurface, sx + 1, sy + 1, 4, 4, Magenta());
        }
    }
    miniaturesDrawn = level + 1;
  }
}

void RebuildLevelRows() {
  // The rows are rebuilt even without the miniature surface, so that the
  // levels can still be picked; only the pictures are missing then.
  Clear(&LevelList);
  int count = CurrentWorld ? CurrentWorld->levelCount : 0;
  if (count > WorldLevels) count = WorldLevels;
  if (count < 0) count = 0;
  for (int i = 0; i < (count + 3) / 4; i++) Add(&LevelList, "");
  miniaturesDrawn = 0;
  DrawMiniatures();
  LevelList.selected = GetCurrentLevel() / 4;
  ScrollListToSelection(&levelListBox);
}

// ---- Quit --------------------------------------------------------------------

void QuitScene(int call) {
  if (call == SceneFrame) RequestQuit();
}
