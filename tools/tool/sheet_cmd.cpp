// vantrel-tool world sheet: a picture of every level of a world, drawn with
// the game's own blocks and font, each with its number and the solver's
// figures, for level designers to look over a world at a glance.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "canvas.h"
#include "data/image.h"
#include "data/world.h"
#include "game/board.h"
#include "levels.h"

namespace {

constexpr uint32_t SheetBackground = 0x18181F;
constexpr uint32_t TileBackground = 0x262633;
constexpr uint32_t HoleColour = 0x101014;
constexpr uint32_t FigureColour = 0xC8C8D2;
constexpr uint32_t WarningColour = 0xF08070;
constexpr int LineHeight = 15;
constexpr int Columns = 5;

// The picture the editor shows for a cell: the block's first frame, the
// coins' still one.
int CellFrame(int code) {
  int frame = BlockFrame(code);
  // Moves 187 to 203 and 219 to 235.
  if (frame == 187 || frame == 219) frame += 16;
  return frame;
}

// Serves both the measuring and the drawing pass of WorldSheet, so the tiles are as wide as the
// text that is really drawn. Lines run from 0 to 2.
std::string FigureLines(const LevelFigures& f, int line) {
  char text[96];
  switch (line) {
    case 0:
      return OptimumText(f);
    case 1:
      // A solvable level with swaps shows the walk after them; the others show the two plain walk
      // figures.
      if (f.swaps > 0 && f.solvable == 1)
        std::snprintf(text, sizeof text, "proof %ld, after swaps %s", f.proof,
                      WalkText(f.walkAfterSwaps).c_str());
      else
        std::snprintf(text, sizeof text, "proof %ld, walk %s/%s", f.proof, WalkText(f.walkWin).c_str(),
                      WalkText(f.carefulWin).c_str());
      return text;
    default:
      std::snprintf(text, sizeof text, "first %d+%d, keep %d+%d, dead %d", f.firstMoves, f.firstSwaps,
                    f.keepMoves, f.keepSwaps, f.deadMoves);
      return text;
  }
}

}  // namespace

// Whatever is not a known option counts as a path, so a mistyped option, or --game without a
// folder, normally ends at the check for exactly two paths. From the moment the world is loaded,
// each return has to free it.
int WorldSheet(int argc, char** argv) {
  std::string given;
  // Blocks are drawn at half size, 24 pixels a cell, unless --full asks for 48.
  int shrink = 2;
  std::vector<const char*> paths;
  for (int i = 0; i < argc; i++) {
    if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc)
      given = argv[++i];
    else if (std::strcmp(argv[i], "--full") == 0)
      shrink = 1;
    else
      paths.push_back(argv[i]);
  }
  if (paths.size() != 2) {
    std::fprintf(stderr, "usage: vantrel-tool world sheet FILE.wld OUT.png [--game DIR] [--full]\n");
    return 2;
  }
  std::string error;
  World* world = ReadAnyWorld(paths[0], &error);
  if (!world) {
    std::fprintf(stderr, "vantrel-tool: %s: %s\n", paths[0], error.c_str());
    return 1;
  }
  std::string game = FindGameFolder(given, paths[0]);
  if (game.empty()) {
    std::fprintf(stderr, "vantrel-tool: no game folder with Graphics/Blocks.gfx (give one with --game)\n");
    FreeToolWorld(world);
    return 1;
  }
  Image* blocks = LoadToolPicture(game + "/Graphics/Blocks.gfx");
  Image* font = LoadToolPicture(game + "/Graphics/Fonts.gfx");
  if (!blocks || !font) {
    // One of the two may have loaded, so each is freed on its own.
    if (blocks) FreeImage(blocks);
    if (font) FreeImage(font);
    FreeToolWorld(world);
    return 1;
  }

  std::vector<LevelEntry> entries;
  SolverOptions options;
  MeasureWorld(world, &options, &entries);

  int cell = 48 / shrink, board = 8 * cell;
  // The widest line of all levels sets one width for every tile, which keeps the grid regular.
  int textWidth = 0;
  for (const LevelEntry& e : entries)
    for (int line = 0; line < 3; line++)
      textWidth = std::max(textWidth, TextWidth(font, 0, FigureLines(e.figures, line)));
  int tileWidth = std::max(board, textWidth) + 16;
  // At half size this is 192 for the board, 60 for the title and three figure lines, and 20 for
  // margins: 272.
  int tileHeight = board + 8 + 4 * LineHeight + 12;
  int count = (int)entries.size();
  // At least one column, since a world without levels would otherwise divide by zero below. Twelve
  // levels give five columns and three rows.
  int columns = std::max(1, std::min(Columns, count));
  int rows = (count + columns - 1) / columns;
  int top = 2 * LineHeight + 16;
  Canvas canvas;
  // Each tile brings a gap of 8 pixels, and one more closes the right and bottom edges. A change
  // to the gap must be made in the tile positions below as well.
  NewCanvas(&canvas, columns * (tileWidth + 8) + 8, top + rows * (tileHeight + 8) + 8, SheetBackground);

  char heading[300];
  std::snprintf(heading, sizeof heading, "%s  (world %d, %d levels)", world->name, world->number,
                world->levelCount);
  DrawText(&canvas, font, 0, 12, 8, heading);
  std::snprintf(heading, sizeof heading, "median difficulty %.1f", MedianDifficulty(entries));
  DrawTintedText(&canvas, font, 0, 12, 8 + LineHeight + 2, heading, FigureColour);

  for (int n = 0; n < count; n++) {
    const LevelEntry& e = entries[n];
    // Tiles fill row by row: with five columns, n = 7 lands in column 2 of row 1, counted from 0.
    int x = 8 + (n % columns) * (tileWidth + 8);
    int y = top + (n / columns) * (tileHeight + 8);
    FillBox(&canvas, x, y, tileWidth, tileHeight, TileBackground);
    // Centres the board when the text has made the tile wider.
    int bx = x + (tileWidth - board) / 2, by = y + 8;
    for (int i = 0; i < 64; i++) {
      // The cells and the title go by the entry's own level number; n only places the tile.
      int code = world->cells[e.level * LevelCells + i];
      int cx = bx + (i % 8) * cell, cy = by + (i / 8) * cell;
      // Negative codes and blanks are drawn as holes and must not reach the frame lookup.
      if (code < 0 || code == CellBlank)
        FillBox(&canvas, cx, cy, cell, cell, HoleColour);
      else
        DrawPictureFrame(&canvas, blocks, CellFrame(code), cx, cy, shrink, false);
    }
    int ty = by + board + 6;
    char title[64];
    std::snprintf(title, sizeof title, "Level %d", e.level);
    DrawText(&canvas, font, 0, x + 8, ty, title);
    std::snprintf(title, sizeof title, "%.1f", e.figures.difficulty);
    // Subtracting the measured width sets the difficulty flush right on the title's line.
    DrawText(&canvas, font, 0, x + tileWidth - 8 - TextWidth(font, 0, title), ty, title);
    for (int line = 0; line < 3; line++) {
      // Only the first line takes the warning colour, and only when the level is not marked
      // solvable.
      uint32_t colour = line == 0 && e.figures.solvable != 1 ? WarningColour : FigureColour;
      DrawTintedText(&canvas, font, 0, x + 8, ty + (line + 1) * LineHeight,
                     FigureLines(e.figures, line), colour);
    }
  }
  // The result is kept until everything is freed, so success and failure clean up alike.
  bool ok = WriteCanvas(canvas, paths[1]);
  FreeImage(blocks);
  FreeImage(font);
  FreeToolWorld(world);
  return ok ? 0 : 1;
}
