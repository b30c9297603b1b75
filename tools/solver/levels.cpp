// The level tools' shared part: reading worlds, measuring and reporting
// their levels, and the campaign's rules.
#include "levels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "data/world.h"

// Reads in chunks until fread returns 0, so the size need not be known beforehand. When the file
// cannot be opened, *bytes keeps its old content; after a failed read it holds whatever had
// arrived, so callers use it only on true.
bool ReadFileBytes(const char* path, std::string* bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  bytes->clear();
  char buffer[8192];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->append(buffer, got);
  // fread returns 0 both at the end and on an error, and only ferror tells them apart. It has to
  // be asked before fclose, which ends the stream's life.
  bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

// The bytes are read first to tell the two forms apart. The text form is parsed from them, while
// the binary reader is given the path.
World* ReadAnyWorld(const char* path, std::string* error) {
  std::string bytes;
  if (!ReadFileBytes(path, &bytes)) {
    *error = "cannot read it";
    return nullptr;
  }
  // Zeroed memory makes name and path null, so FreeToolWorld can release a world whose reading
  // failed before they were set.
  World* world = (World*)std::calloc(1, sizeof(World));
  if (!world) {
    *error = "out of memory";
    return nullptr;
  }
  // Every cell of every level starts at -1, because the zero left by calloc is itself a cell code.
  // Cells that the reader does not fill thus stay distinct from code 0.
  for (int i = 0; i < WorldLevels * LevelCells; i++) world->cells[i] = -1;
  // A world file begins with its tag "VNTL" as a little-endian word.
  bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "LTNV", 4) == 0;
  // A file shorter than four bytes, even an empty one, counts as text; the size test also keeps
  // memcmp within the data.
  bool ok = binary ? ReadWorldFile(path, world, error) : WorldFromText(bytes, world, error);
  if (!ok) {
    FreeToolWorld(world);
    return nullptr;
  }
  return world;
}

// Releases with free, so name and path must come from the malloc family, like the world itself.
// Null is accepted.
void FreeToolWorld(World* world) {
  if (!world) return;
  std::free(world->name);
  std::free(world->path);
  std::free(world);
}

// Levels lie one after another, LevelCells apart, so level 2 starts at cell 2 * LevelCells. The
// level is not checked here: callers keep it from 0 to levelCount - 1.
void CopyLevel(const World* world, int level, int cells[64]) {
  for (int i = 0; i < 64; i++) cells[i] = world->cells[level * LevelCells + i];
}

// Bit n of the mask stands for cell code n: a mask of 5 gives the symbols of codes 0 and 2. Bits
// above 18 are ignored, and an empty mask gives an empty string.
std::string KindSymbols(unsigned kinds) {
  std::string out;
  for (int code = 0; code <= 18; code++)
    if (kinds & (1u << code)) out.push_back(CellSymbol(code));
  return out;
}

// A negative onlyLevel takes every level; one past the end appends nothing, so callers that want
// an error must test the range first.
void MeasureWorld(const World* world, const SolverOptions* options, std::vector<LevelEntry>* entries,
                  int onlyLevel) {
  for (int level = 0; level < world->levelCount; level++) {
    if (onlyLevel >= 0 && level != onlyLevel) continue;
    LevelEntry entry;
    // A std::string cannot be built from a null pointer, hence the empty name. The entry owns its
    // copy, which lets the world be freed while the entries live on.
    entry.world = world->name ? world->name : "";
    entry.number = world->number;
    entry.level = level;
    int cells[64];
    CopyLevel(world, level, cells);
    MeasureLevel(cells, options, &entry.figures);
    entries->push_back(entry);
  }
}

// Takes a chance from 0 to 1, or a negative value for one that was not settled.
std::string WalkText(double walkWin) {
  if (walkWin < 0) return "-";
  char text[32];
  // Three decimals would show a tiny chance as 0.000, just like an impossible win. So 0.0004 is
  // written 4.0e-04, and only a true zero gives 0.000.
  if (walkWin == 0 || walkWin >= 0.001)
    std::snprintf(text, sizeof text, "%.3f", walkWin);
  else
    std::snprintf(text, sizeof text, "%.1e", walkWin);
  return text;
}

// solvable has three states: 1 for a proven best line, 0 for proven unsolvable, negative for
// undecided. swaps and actions are read only in the first.
std::string OptimumText(const LevelFigures& f) {
  if (f.solvable == 0) return "no solution";
  if (f.solvable < 0) return "not proven within the limit";
  char text[64];
  std::snprintf(text, sizeof text, "%d swap%s, %d actions", f.swaps, f.swaps == 1 ? "" : "s",
                f.actions);
  return text;
}

// By this formula a level with 2 swaps, 16 first choices of which 2 are good, an after of 0.25 and
// a proof of 1000 positions for 10 actions scores 8 + 3 + 2 + 3 = 16. The text names the columns
// of PrintReport, so the two change together.
const char* const figuresLegend =
    "blocks  cells holding a block; kinds: the block kinds used\n"
    "swaps, actions  the best line: fewest swaps, then fewest actions (moves and swaps)\n"
    "proof   positions a search in order of cost must expand to prove that line best\n"
    "first   legal first actions, moves+swaps; keep: those still on a best line (the level\n"
    "        can be won with no more swaps in all); dead: first moves that lose or strand\n"
    "        the marble; ? first actions not settled within the search limit\n"
    "walk    chance that stepping to a random neighbour at every rest, never swapping, wins;\n"
    "        careful: the same, never taking a step that loses the marble there and then,\n"
    "        always one that wins at once;\n"
    "        after: the careful walk once the best line's swaps are made (levels with swaps)\n"
    "score   difficulty = 4 x swaps + log2(first choices / good ones)\n"
    "        + log2(1 / careful, or 1 / after when swaps are needed), at most 12\n"
    "        + 1.5 x log10(proof / actions), at least 0\n"
    "        the first choices count swaps only when the level needs one, and no move\n"
    "        that loses at once; a move that wins at once makes that term 0\n";

// Expects the entries of one world side by side, since a heading is written whenever the name
// changes from one entry to the next.
void PrintReport(std::FILE* out, const std::vector<LevelEntry>& entries) {
  std::fputs(figuresLegend, out);
  std::string world;
  long positions = 0;
  double seconds = 0;
  for (const LevelEntry& e : entries) {
    const LevelFigures& f = e.figures;
    // The address test forces a heading for the first entry even if its world's name is empty and
    // so equals the initial value of world.
    if (e.world != world || &e == &entries.front()) {
      world = e.world;
      std::fprintf(out, "\n%s (number %d)\n", e.world.c_str(), e.number);
      std::fprintf(out, "%5s %6s %-10s %5s %7s %9s %9s %9s %4s %3s %8s %8s %8s %6s\n", "level",
                   "blocks", "kinds", "swaps", "actions", "proof", "first", "keep", "dead", "?",
                   "walk", "careful", "after", "score");
    }
    char swaps[16], actions[16], first[24], keep[24];
    // Without a proven line there are no counts to show, so the swaps column says why and actions
    // gets a dash.
    if (f.solvable == 1) {
      std::snprintf(swaps, sizeof swaps, "%d", f.swaps);
      std::snprintf(actions, sizeof actions, "%d", f.actions);
    } else {
      std::snprintf(swaps, sizeof swaps, "%s", f.solvable == 0 ? "none" : "?");
      std::snprintf(actions, sizeof actions, "-");
    }
    // Each pair is joined first so that it can be right-aligned as one column, such as 12+30.
    std::snprintf(first, sizeof first, "%d+%d", f.firstMoves, f.firstSwaps);
    std::snprintf(keep, sizeof keep, "%d+%d", f.keepMoves, f.keepSwaps);
    // The temporary strings behind the c_str() calls live until the whole statement ends, so their
    // pointers hold during the print. The after column stays blank for levels that need no swaps.
    std::fprintf(out, "%5d %6d %-10s %5s %7s %9ld %9s %9s %4d %3d %8s %8s %8s %6.1f\n", e.level,
                 f.blocks, KindSymbols(f.kinds).c_str(), swaps, actions, f.proof, first, keep,
                 f.deadMoves, f.unsettled, WalkText(f.walkWin).c_str(),
                 WalkText(f.carefulWin).c_str(), f.swaps > 0 ? WalkText(f.walkAfterSwaps).c_str() : "",
                 f.difficulty);
    positions += f.states + f.walkPositions;
    seconds += f.seconds;
  }
  std::fprintf(out, "\n%zu levels measured in %.2f s", entries.size(), seconds);
  // No entries, or times too short to register, leave seconds at 0, and the division is skipped.
  if (seconds > 0)
    std::fprintf(out, " (exact searches and walks: %.0f positions per second)", positions / seconds);
  std::fprintf(out, "\n");
}

// Writes the figures raw, so an unsettled chance stays a negative number instead of a dash. The
// values must follow the order of the header's names.
void PrintCsv(std::FILE* out, const std::vector<LevelEntry>& entries) {
  std::fprintf(out,
               "world,number,level,blocks,kinds,solvable,swaps,actions,proof,first_moves,"
               "first_swaps,keep_moves,keep_swaps,dead_moves,unsettled,walk_win,careful_win,walk_after_swaps,"
               "difficulty\n");
  for (const LevelEntry& e : entries) {
    const LevelFigures& f = e.figures;
    // World names may hold commas: quoted, with quotes doubled.
    std::string name = "\"";
    for (char c : e.world) name += c == '"' ? std::string("\"\"") : std::string(1, c);
    name += "\"";
    std::fprintf(out, "%s,%d,%d,%d,%s,%s,%d,%d,%ld,%d,%d,%d,%d,%d,%d,%.6g,%.6g,%.6g,%.2f\n", name.c_str(),
                 e.number, e.level, f.blocks, KindSymbols(f.kinds).c_str(),
                 f.solvable == 1 ? "yes" : f.solvable == 0 ? "no" : "unknown", f.swaps, f.actions,
                 f.proof, f.firstMoves, f.firstSwaps, f.keepMoves, f.keepSwaps, f.deadMoves,
                 f.unsettled, f.walkWin, f.carefulWin, f.walkAfterSwaps, f.difficulty);
  }
}

// ---- The campaign's rules ----------------------------------------------------------------

const DifficultyBand campaignBands[LastCampaignWorld] = {
    {1, 3, 9, 6, "a real choice or two and short mazes; a first swap late in the world"},
    {2, 6, 12, 9, "one swap to find, or a maze where half the ways lose"},
    {3, 9, 15, 12, "one or two swaps among many that waste one, longer mazes"},
    {4, 12, 19, 15.5, "two swaps, rare good first swaps; the last third at the hard end"},
    {5, 15, 23, 19, "two or three swaps that set each other up, big searches"},
    {6, 18, 28, 23, "three swaps or more, or proofs of a hundred thousand positions"},
};

// Sorts a copy, since callers rely on the level order of the entries. An even count takes the mean
// of the middle two: 3, 5, 8 and 10 give 6.5. An empty world gives 0.
double MedianDifficulty(const std::vector<LevelEntry>& world) {
  if (world.empty()) return 0;
  std::vector<double> scores;
  for (const LevelEntry& e : world) scores.push_back(e.figures.difficulty);
  std::sort(scores.begin(), scores.end());
  size_t n = scores.size();
  return n % 2 ? scores[n / 2] : (scores[n / 2 - 1] + scores[n / 2]) / 2;
}

bool IsHardEnough(const LevelFigures& f) {
  // An undecided level may have a huge search behind it, but that does not count as hard.
  if (f.solvable != 1) return false;
  if (f.swaps >= HardSwaps || f.proof > HardProof) return true;
  // A swap is needed, and almost every swap the player could make first
  // wastes one.
  return f.swaps > 0 && f.firstSwaps > 0 && (long)f.keepSwaps * RareSwapOneIn <= f.firstSwaps;
}

// Appends to *broken without clearing it, and goes on after a broken rule, so one level can add
// several lines.
void CheckCampaignWorld(const std::vector<LevelEntry>& world, double previousMedian,
                        std::vector<std::string>* broken) {
  char line[256];
  for (const LevelEntry& e : world) {
    const LevelFigures& f = e.figures;
    if (f.solvable != 1) {
      std::snprintf(line, sizeof line, "level %d: %s", e.level, OptimumText(f).c_str());
      broken->push_back(line);
    }
    if (f.blocks < MinCampaignBlocks) {
      std::snprintf(line, sizeof line, "level %d: %d blocks, fewer than %d", e.level, f.blocks,
                    MinCampaignBlocks);
      broken->push_back(line);
    }
    if (f.deadMoves == 0) {
      std::snprintf(line, sizeof line,
                    "level %d: no real decision (no legal first move loses or strands the marble)",
                    e.level);
      broken->push_back(line);
    }
  }
  int n = (int)world.size();
  // The world rules below index the scores and call front(), which need at least one level.
  if (n == 0) return;
  // The last four levels are among the hardest half.
  std::vector<double> scores;
  for (const LevelEntry& e : world) scores.push_back(e.figures.difficulty);
  std::sort(scores.begin(), scores.end(), [](double a, double b) { return a > b; });
  // Rounds the half up: for both 9 and 10 levels this is the fifth highest score. A level that
  // ties with it passes.
  double hardHalf = scores[(n + 1) / 2 - 1];
  // A world of fewer than four levels has all of them tested.
  for (int i = std::max(0, n - 4); i < n; i++)
    if (world[i].figures.difficulty < hardHalf) {
      std::snprintf(line, sizeof line,
                    "level %d: one of the last four, but its difficulty %.2f is below the "
                    "hardest half (%.2f and up)",
                    world[i].level, world[i].figures.difficulty, hardHalf);
      broken->push_back(line);
    }
  double median = MedianDifficulty(world);
  // An equal median breaks the rule too, as it must rise from world to world.
  if (previousMedian >= 0 && median <= previousMedian) {
    std::snprintf(line, sizeof line, "median difficulty %.1f, not above the previous world's %.1f",
                  median, previousMedian);
    broken->push_back(line);
  }
  int number = world.front().number;
  if (number >= 4 && number <= LastCampaignWorld) {
    // Rounds up: 10 levels give a last third of 4, at positions 6 to 9, and 9 levels give 3.
    int lastThird = (n + 2) / 3;
    for (int i = n - lastThird; i < n; i++)
      if (!IsHardEnough(world[i].figures)) {
        const LevelFigures& f = world[i].figures;
        std::snprintf(line, sizeof line,
                      "level %d: in the last third, but needs %d swaps (not %d), its proof has "
                      "%ld positions (not over %ld) and %d of %d first swaps keep it",
                      world[i].level, f.swaps, HardSwaps, f.proof, HardProof, f.keepSwaps,
                      f.firstSwaps);
        broken->push_back(line);
      }
  }
}
