// vantrel-solve --doc DIR WORLD...: writes DIR/levels.md, the page of the
// documentation that lists every level's figures world by world, and
// DIR/levels-chart.png, the difficulty of every level along the campaign.
// Level designers run it again whenever the worlds change.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "canvas.h"
#include "data/image.h"
#include "data/world.h"
#include "levels.h"

namespace {

// The colour of each campaign world in the chart, 1 to 6; others grey.
const uint32_t worldColours[LastCampaignWorld] = {0x6CC24A, 0xE8A33D, 0x4A90D9,
                                                  0xB07CE0, 0xE0524F, 0x3CC2B0};
constexpr uint32_t OtherColour = 0x9A9A9A;
constexpr uint32_t ChartBackground = 0x17171E;
constexpr uint32_t AxisColour = 0x8C8C99;
constexpr uint32_t GridColour = 0x2C2C38;
constexpr uint32_t TextColour = 0xD2D2DC;

uint32_t WorldColour(int number) {
  return number >= FirstCampaignWorld && number <= LastCampaignWorld ? worldColours[number - 1]
                                                                     : OtherColour;
}

const DifficultyBand* BandOf(int number) {
  return number >= FirstCampaignWorld && number <= LastCampaignWorld ? &campaignBands[number - 1]
                                                                     : nullptr;
}

typedef std::vector<LevelEntry> WorldEntries;

// The chart: every level a dot at its difficulty, world after world, each
// world's band shaded behind it and its median drawn across it. A campaign
// world not made yet shows its band alone, so the whole way is in view.
bool DrawChart(const std::vector<WorldEntries>& worlds, const Image* font, const std::string& path) {
  const int left = 56, right = 24, top = 40, bottom = 64, plotHeight = 300, step = 12, gap = 18;
  const int emptyWidth = 8 * step;
  struct Column {
    int number;
    std::string name;
    const WorldEntries* entries;
  };
  std::vector<Column> columns;
  for (const WorldEntries& w : worlds)
    if (!w.empty()) columns.push_back({w.front().number, w.front().world, &w});
  for (int n = FirstCampaignWorld; n <= LastCampaignWorld; n++) {
    bool found = false;
    for (const Column& c : columns) found = found || c.number == n;
    if (!found) columns.push_back({n, "not made yet", nullptr});
  }
  std::stable_sort(columns.begin(), columns.end(),
                   [](const Column& a, const Column& b) { return a.number < b.number; });
  int plotWidth = 0;
  double highest = 30;
  for (const Column& c : columns) {
    plotWidth += (c.entries ? (int)c.entries->size() * step : emptyWidth) + gap;
    if (const DifficultyBand* band = BandOf(c.number)) highest = std::max(highest, band->high);
    if (c.entries)
      for (const LevelEntry& e : *c.entries)
        if (e.figures.difficulty < 100) highest = std::max(highest, e.figures.difficulty);
  }
  const std::string caption = "dots: levels in order; bars: each world's median; shading: its band";
  plotWidth = std::max(plotWidth, TextWidth(font, 0, caption));
  double scaleTop = 5 * std::ceil(highest / 5);
  Canvas canvas;
  NewCanvas(&canvas, left + plotWidth + right, top + plotHeight + bottom, ChartBackground);
  auto yOf = [&](double d) {
    return top + plotHeight - (int)std::lround(std::min(d, scaleTop) / scaleTop * plotHeight);
  };
  for (int d = 0; d <= (int)scaleTop; d += 5) {
    int y = yOf(d);
    FillBox(&canvas, left, y, plotWidth, 1, GridColour);
    std::string label = std::to_string(d);
    DrawTintedText(&canvas, font, 0, left - 8 - TextWidth(font, 0, label), y - 8, label, TextColour);
  }
  DrawTintedText(&canvas, font, 0, left, 10, "Difficulty of every level, world by world", TextColour);
  int x = left + gap / 2;
  for (const Column& c : columns) {
    uint32_t colour = WorldColour(c.number);
    int width = c.entries ? (int)c.entries->size() * step : emptyWidth;
    if (const DifficultyBand* band = BandOf(c.number)) {
      ShadeBox(&canvas, x - 4, yOf(band->high), width + 8, yOf(band->low) - yOf(band->high), colour,
               c.entries ? 40 : 20);
      if (!c.entries) FillBox(&canvas, x - 4, yOf(band->median), width + 8, 1, colour);
    }
    if (c.entries) {
      const WorldEntries& w = *c.entries;
      int median = yOf(MedianDifficulty(w));
      FillBox(&canvas, x - 4, median - 1, width + 8, 3, colour);
      for (size_t i = 0; i < w.size(); i++) {
        const LevelFigures& f = w[i].figures;
        int cx = x + (int)i * step + step / 2;
        if (f.difficulty >= 100) {
          // Unsolved or unsettled: a hollow mark at the top.
          DrawDot(&canvas, cx, top + 3, 3, 0xFFFFFF);
          DrawDot(&canvas, cx, top + 3, 1, ChartBackground);
          continue;
        }
        DrawLine(&canvas, cx, yOf(0), cx, yOf(f.difficulty), (colour >> 1) & 0x7F7F7F);
        DrawDot(&canvas, cx, yOf(f.difficulty), 3, colour);
      }
    }
    int nameWidth = TextWidth(font, 0, c.name);
    DrawTintedText(&canvas, font, 0, x + width / 2 - nameWidth / 2, top + plotHeight + 10, c.name,
                   c.entries ? colour : AxisColour);
    std::string numberText = c.number >= FirstCampaignWorld && c.number <= LastCampaignWorld
                                 ? "world " + std::to_string(c.number)
                                 : "(" + std::to_string(c.number) + ")";
    DrawTintedText(&canvas, font, 0, x + width / 2 - TextWidth(font, 0, numberText) / 2,
                   top + plotHeight + 26, numberText, AxisColour);
    x += width + gap;
  }
  FillBox(&canvas, left, top, 1, plotHeight + 1, AxisColour);
  FillBox(&canvas, left, top + plotHeight, plotWidth, 1, AxisColour);
  DrawTintedText(&canvas, font, 0, left, top + plotHeight + 44, caption, AxisColour);
  return WriteCanvas(canvas, path.c_str());
}

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Markdown(const std::vector<WorldEntries>& worlds, const std::string& dir,
                     const std::vector<std::string>& paths, double seconds, long positions) {
  std::string md;
  md += "# The levels, measured\n\n";
  md += "<!-- Written by vantrel-solve --doc; do not edit by hand: run it again (see\n"
        "     levels-howto.md). -->\n\n";
  md += "Every level of the worlds below, as the solver measures it. Regenerate this page\n"
        "with `vantrel-solve --doc " + dir;
  for (const std::string& p : paths) md += " " + p;
  md += "`; [levels-howto.md](levels-howto.md) tells how to make and judge levels.\n\n";
  md += "![The difficulty of every level along the campaign](levels-chart.png)\n\n";

  md += "## The difficulty score\n\n"
        "One number per level, so that levels can be ordered and compared. Its terms are\n"
        "roughly bits, the information a player must find:\n\n"
        "    difficulty = 4 x swaps\n"
        "               + log2(first choices / first choices on a best line)\n"
        "               + min(12, log2(1 / careful walk))\n"
        "               + max(0, 1.5 x log10(proof / actions))\n\n"
        "- **swaps**: the fewest swaps that win the level. Each one is a block the player must\n"
        "  see as misplaced, and where it belongs.\n"
        "- **first choices**: the legal first actions (steps onto a neighbouring block, and,\n"
        "  when the level needs a swap, the swaps of two movable blocks of different kinds);\n"
        "  the good ones are those after which the level can still be won with no more swaps\n"
        "  in all. Few good ones among many make the start hard. A step that loses the\n"
        "  marble there and then is no choice to a careful player, and a step that wins at\n"
        "  once leaves no choice to make (the term is then 0).\n"
        "- **careful walk**: the chance that a player who steps to a neighbour chosen at\n"
        "  random at every rest, never swaps, never takes a step that loses the marble\n"
        "  there and then (onto a skull or a lock, the exit too early, an arrow into a hole)\n"
        "  and never misses one that wins at once, wins. Each fork where one way strands\n"
        "  the marble halves it: a bit per real decision along the way, while a skull\n"
        "  beside the path, which anyone sees, costs nothing. (The plain walk, which takes\n"
        "  any legal step, is in the tables too.) A level that needs swaps cannot be won\n"
        "  without them; for it the careful walk is taken after the best line's swaps\n"
        "  (made at the start when the line still plays so, else from the last of them\n"
        "  on).\n"
        "- **proof**: the positions that a search in order of cost (fewest swaps, then\n"
        "  fewest actions) must expand to prove the best line best, against the line's own\n"
        "  length: the search the player's head must do beyond walking the line.\n\n"
        "A corridor of any length scores 0: its length adds nothing. A level that cannot be\n"
        "won, or that the search did not settle within its limit, scores 100.\n\n";

  md += "## Bands for the six worlds\n\n"
        "What each campaign world aims at: most of its levels within the band, its median\n"
        "near the band's median, each world's median above the one before (the rules test\n"
        "demands that last part). The generator aims at a band with `--world N`.\n\n"
        "| World | Band | Median | Its levels |\n|---|---|---|---|\n";
  for (const DifficultyBand& b : campaignBands)
    md += "| " + std::to_string(b.world) + " | " + Fixed(b.low, 0) + " to " + Fixed(b.high, 0) +
          " | " + Fixed(b.median, 1) + " | " + b.character + " |\n";
  md += "\nThe rules every shipped campaign level keeps (tests/test_campaign.cpp): at least\n"
        "24 blocks; a real decision (a legal first move that loses or strands the marble);\n"
        "the last four levels of a world among its hardest half; each world's median above\n"
        "the previous world's; and in the last third of worlds 4 to 6, three swaps or more,\n"
        "or a proof of more than 100000 positions, or a swap needed with at most one legal\n"
        "first swap in twenty on a best line.\n\n";

  md += "## Columns\n\n"
        "| Column | Meaning |\n|---|---|\n"
        "| blocks | cells holding a block |\n"
        "| kinds | the block kinds used, by their symbols in the world texts |\n"
        "| swaps, actions | the best line: fewest swaps, then fewest actions (moves and swaps) |\n"
        "| proof | positions expanded to prove that line best |\n"
        "| first | legal first actions, moves + swaps |\n"
        "| keep | of them, those still on a best line |\n"
        "| dead | first moves after which the level cannot be won at all |\n"
        "| walk | the random walk's chance to win, never swapping |\n"
        "| careful | the same, never stepping where the marble is lost at once |\n"
        "| after | the careful walk after the best line's swaps (levels that need swaps) |\n"
        "| score | the difficulty |\n\n";

  for (const WorldEntries& w : worlds) {
    if (w.empty()) continue;
    int number = w.front().number;
    md += "## " + w.front().world + " (world " + std::to_string(number) + ")\n\n";
    md += "Median difficulty " + Fixed(MedianDifficulty(w), 1);
    if (const DifficultyBand* band = BandOf(number))
      md += "; its band is " + Fixed(band->low, 0) + " to " + Fixed(band->high, 0) + ", median " +
            Fixed(band->median, 1);
    md += ".\n\n";
    md += "| level | blocks | kinds | swaps | actions | proof | first | keep | dead | walk | careful | after | score |\n"
          "|---:|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const LevelEntry& e : w) {
      const LevelFigures& f = e.figures;
      md += "| " + std::to_string(e.level) + " | " + std::to_string(f.blocks) + " | `" +
            KindSymbols(f.kinds) + "` | ";
      if (f.solvable == 1)
        md += std::to_string(f.swaps) + " | " + std::to_string(f.actions);
      else
        md += std::string(f.solvable == 0 ? "none" : "?") + " | -";
      md += " | " + std::to_string(f.proof) + " | " + std::to_string(f.firstMoves) + "+" +
            std::to_string(f.firstSwaps) + " | " + std::to_string(f.keepMoves) + "+" +
            std::to_string(f.keepSwaps) + " | " + std::to_string(f.deadMoves) + " | " +
            WalkText(f.walkWin) + " | " + WalkText(f.carefulWin) + " | " +
            (f.swaps > 0 ? WalkText(f.walkAfterSwaps) : "") + " | " +
            Fixed(f.difficulty, 1) + " |\n";
    }
    if (number >= FirstCampaignWorld && number <= LastCampaignWorld) {
      std::vector<std::string> broken;
      double previous = -1;
      for (const WorldEntries& other : worlds)
        if (!other.empty() && other.front().number == number - 1) previous = MedianDifficulty(other);
      CheckCampaignWorld(w, previous, &broken);
      md += "\n";
      if (broken.empty()) {
        md += "It keeps every rule of the campaign.\n";
      } else {
        md += "Rules it breaks:\n\n";
        for (const std::string& line : broken) md += "- " + line + "\n";
      }
    }
    md += "\n";
  }
  char speed[200];
  std::snprintf(speed, sizeof speed,
                "Measured in %.1f s of processor time (%.0f positions a second over the exact "
                "searches and the walks).\n",
                seconds, seconds > 0 ? positions / seconds : 0);
  md += speed;
  return md;
}

}  // namespace

int DocCommand(int argc, char** argv) {
  std::string dir, given;
  std::vector<std::string> paths;
  for (int i = 0; i < argc; i++) {
    if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc)
      given = argv[++i];
    else if (dir.empty())
      dir = argv[i];
    else
      paths.push_back(argv[i]);
  }
  if (dir.empty() || paths.empty()) {
    std::fprintf(stderr, "usage: vantrel-solve --doc DIR WORLD... [--game DIR]\n");
    return 2;
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  std::string game = FindGameFolder(given, paths.front());
  if (game.empty()) {
    std::fprintf(stderr, "vantrel-solve: no game folder with Graphics/ (give one with --game)\n");
    return 1;
  }
  Image* font = LoadToolPicture(game + "/Graphics/Fonts.gfx");
  if (!font) return 1;
  std::vector<WorldEntries> worlds;
  std::clock_t began = std::clock();
  long positions = 0;
  for (const std::string& path : paths) {
    std::string error;
    World* world = ReadAnyWorld(path.c_str(), &error);
    if (!world) {
      std::fprintf(stderr, "vantrel-solve: %s: %s\n", path.c_str(), error.c_str());
      FreeImage(font);
      return 1;
    }
    WorldEntries entries;
    SolverOptions options;
    MeasureWorld(world, &options, &entries);
    for (const LevelEntry& e : entries) positions += e.figures.states + e.figures.walkPositions;
    FreeToolWorld(world);
    worlds.push_back(entries);
  }
  double seconds = (double)(std::clock() - began) / CLOCKS_PER_SEC;
  std::stable_sort(worlds.begin(), worlds.end(), [](const WorldEntries& a, const WorldEntries& b) {
    return (a.empty() ? 0 : a.front().number) < (b.empty() ? 0 : b.front().number);
  });
  // The chart shows the journey through the game: the player's own worlds
  // are left out of it.
  std::vector<WorldEntries> journey;
  for (const WorldEntries& w : worlds)
    if (!w.empty() && w.front().number <= 500) journey.push_back(w);
  bool ok = DrawChart(journey, font, dir + "/levels-chart.png");
  FreeImage(font);
  if (!ok) return 1;
  std::string md = Markdown(worlds, dir, paths, seconds, positions);
  std::string mdPath = dir + "/levels.md";
  std::FILE* file = std::fopen(mdPath.c_str(), "wb");
  if (!file || std::fwrite(md.data(), 1, md.size(), file) != md.size()) {
    std::fprintf(stderr, "vantrel-solve: cannot write %s\n", mdPath.c_str());
    if (file) std::fclose(file);
    return 1;
  }
  std::fclose(file);
  std::printf("wrote %s and %s/levels-chart.png\n", mdPath.c_str(), dir.c_str());
  return 0;
}
