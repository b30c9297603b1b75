// vantrel-solve --generate: candidate levels for a person to curate. Each
// candidate starts from a random board (a walk from the start to the exit,
// with branches) or from a level drawn by hand, and is improved step by
// step: a block moved, added, taken away, changed or exchanged with
// another, each new board measured by the solver and kept by simulated
// annealing when it comes nearer the aim (a difficulty, block counts, a
// real decision, the hard end's demands). The same seed always gives the
// same candidates.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "data/world.h"
#include "game/board.h"
#include "levels.h"

namespace {

void GenerateUsage() {
  std::fprintf(stderr,
               "usage: vantrel-solve --generate [options]\n"
               "  --seed N            the seed (default 1); the same seed, the same levels\n"
               "  --target D          the difficulty to aim at (default 10)\n"
               "  --world N           aim at the median of campaign world N's band instead\n"
               "  --kinds SYMBOLS     block kinds to use, repeated for weight (default \"####X*o\");\n"
               "                      symbols as in world texts: # floor, X skull, * gem, o stones,\n"
               "                      B bomb, k key, L lock, W warp, ^ v < > arrows, = fixed floor\n"
               "  --kind S:MIN-MAX    how many blocks of kind S a level may hold (repeatable)\n"
               "  --blocks MIN-MAX    blocks on the board (default 24-34)\n"
               "  --min-swaps N       needs at least N swaps\n"
               "  --hard              meets the hard end: 3+ swaps, a proof over 100000 positions,\n"
               "                      or at most one first swap in twenty on a best line\n"
               "  --any-decision      do not demand a first move that loses or strands the marble\n"
               "  --count N           candidates to make (default 8)\n"
               "  --steps N           improvement steps per candidate (default 300)\n"
               "  --limit N           positions a search may keep while improving (default 400000)\n"
               "  --from WORLD --level N   improve that level instead of random boards\n"
               "  --out FILE          the candidates as a world text (default: standard output)\n"
               "  --name NAME --number N   the world's name and number (default Candidates, 601)\n");
}

// A small generator of our own, so that a seed gives the same levels on
// every machine.
struct Random {
  // The whole state is this one number, so equal states give equal runs. Adding, removing or
  // reordering a draw anywhere changes the levels that every seed gives.
  uint64_t state;
  uint32_t Next() {
    // A PCG step: the state moves on by a multiply and an add modulo 2^64, then its high bits are
    // mixed and rotated by its top five bits.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    uint32_t x = (uint32_t)(((state >> 18) ^ state) >> 27);
    uint32_t r = (uint32_t)(state >> 59);
    // The mask keeps the left shift below 32 when r is 0; a shift by 32 would be undefined.
    return (x >> r) | (x << ((-r) & 31));
  }
  // A number from 0 to n - 1. For n of 0 or less it gives 0 and draws nothing, so the state stays
  // as it was.
  int Below(int n) { return n > 0 ? (int)(Next() % (uint32_t)n) : 0; }
  // From 0 up to but not including 1, since the largest draw is 2^32 - 1.
  double Unit() { return Next() / 4294967296.0; }
};

// Both ends are inclusive. Cost charges for each block outside the range and Meets refuses the
// board.
struct KindLimit {
  int code;
  int low, high;
};

// What the options ask for. The palette must not be empty when boards are made, since PaletteCode
// indexes it without a test.
struct Aim {
  double target = 10;
  std::vector<int> palette;  // cell codes, repeated for weight
  std::vector<KindLimit> limits;
  int minBlocks = 24, maxBlocks = 34;
  int minSwaps = 0;
  bool hard = false;
  bool decision = true;
};

// A board with its measurements. The figures and cost hold only for the cells they were measured
// on, so Measure must follow any change. Cells run row by row, col + 8 * row, with negative codes
// for holes.
struct Candidate {
  int cells[64];
  LevelFigures figures;
  double cost = 1e9;
};

int CountCode(const int cells[64], int code) {
  int n = 0;
  for (int i = 0; i < 64; i++) n += cells[i] == code;
  return n;
}

int Blocks(const int cells[64]) {
  int n = 0;
  for (int i = 0; i < 64; i++) n += cells[i] >= 0;
  return n;
}

// Directions 0 to 3 are left, right, up and down. Column and row are checked apart so that a step
// off the right of cell 7 is refused and does not wrap to cell 8. out is left unset on false.
bool Neighbour(int i, int d, int* out) {
  static const int dc[4] = {-1, 1, 0, 0}, dr[4] = {0, 0, -1, 1};
  int c = i % 8 + dc[d], r = i / 8 + dr[d];
  if (c < 0 || c > 7 || r < 0 || r > 7) return false;
  *out = c + 8 * r;
  return true;
}

bool NextToBlock(const int cells[64], int i) {
  for (int d = 0; d < 4; d++) {
    int n;
    if (Neighbour(i, d, &n) && cells[n] >= 0) return true;
  }
  return false;
}

// Blocks that no path over blocks joins to the start: dead weight that only
// clutters the board.
int LooseBlocks(const int cells[64]) {
  int start = -1;
  for (int i = 0; i < 64; i++)
    if (cells[i] == CellStart) start = i;
  // Without a start nothing can be joined, so every block counts as loose.
  if (start < 0) return Blocks(cells);
  bool seen[64] = {};
  int stack[64], top = 0, joined = 0;
  stack[top++] = start;
  seen[start] = true;
  while (top) {
    int i = stack[--top];
    joined++;
    for (int d = 0; d < 4; d++) {
      int n;
      if (Neighbour(i, d, &n) && cells[n] >= 0 && !seen[n]) {
        // Marked when pushed and not when popped, so no cell enters the stack twice and 64 places
        // are enough.
        seen[n] = true;
        stack[top++] = n;
      }
    }
  }
  return Blocks(cells) - joined;
}

// How far the figures are from the aim; lower is better. A board that
// cannot be won, or that the search did not settle, is far off.
double Cost(const LevelFigures& f, const int cells[64], const Aim& aim) {
  // Far above what a winnable board normally costs, so the search leaves such boards quickly and
  // seldom enters them.
  if (f.solvable != 1) return 1000;
  // The penalties add up in units of difficulty. With a target of 10, at least 24 blocks and a
  // decision wanted, a board of difficulty 12.5 with 22 blocks and no dead first move costs 2.5 +
  // 4 + 3 = 9.5, before any other terms.
  double cost = std::fabs(f.difficulty - aim.target);
  if (f.blocks < aim.minBlocks) cost += 2.0 * (aim.minBlocks - f.blocks);
  if (f.blocks > aim.maxBlocks) cost += 2.0 * (f.blocks - aim.maxBlocks);
  if (aim.decision && f.deadMoves == 0) cost += 3;
  if (f.swaps < aim.minSwaps) cost += 4.0 * (aim.minSwaps - f.swaps);
  if (aim.hard && !IsHardEnough(f)) {
    // Nearer the hard end: more swaps, a bigger proof, rarer good swaps.
    double swaps = HardSwaps - std::min(f.swaps, HardSwaps);
    // The gap in proof is counted in powers of ten; the floor of 1 avoids dividing by zero.
    double proof = std::log10((double)HardProof / std::max(1L, f.proof));
    // Swaps or proof alone can make a level hard, so only the smaller gap counts. With the usage
    // text's 3 swaps and 100000 positions, 1 swap and a proof of 10000 leave gaps of 2 and 1, and
    // cost 3 + 2 * 1 = 5. The flat 3 keeps a near miss dearer than a pass.
    cost += 3 + 2 * std::min(swaps, std::max(0.0, proof));
  }
  for (const KindLimit& k : aim.limits) {
    int n = CountCode(cells, k.code);
    if (n < k.low) cost += 2.0 * (k.low - n);
    if (n > k.high) cost += 2.0 * (n - k.high);
  }
  // Loose blocks and unsettled results only raise the cost; Meets does not look at them.
  cost += 0.5 * f.unsettled + LooseBlocks(cells);
  return cost;
}

// The yes or no behind the "misses the aim" notes and the final tally. It tests the hard limits
// alone; nearness to the target difficulty is left to Cost, so a board can meet the aim and still
// have a cost.
bool Meets(const LevelFigures& f, const int cells[64], const Aim& aim) {
  if (f.solvable != 1 || f.blocks < aim.minBlocks || f.blocks > aim.maxBlocks) return false;
  if (aim.decision && f.deadMoves == 0) return false;
  if (f.swaps < aim.minSwaps || (aim.hard && !IsHardEnough(f))) return false;
  for (const KindLimit& k : aim.limits) {
    int n = CountCode(cells, k.code);
    if (n < k.low || n > k.high) return false;
  }
  return true;
}

int PaletteCode(Random* random, const Aim& aim) {
  return aim.palette[random->Below((int)aim.palette.size())];
}

// A random board that can be won without a swap: a walk from the start to
// the exit over floor and gems, branches off it of the palette's blocks.
void RandomBoard(Random* random, const Aim& aim, int cells[64]) {
  for (int i = 0; i < 64; i++) cells[i] = -1;
  // Both ends of the range can come up. The cap of 60 leaves some holes on the 64 cells.
  int blocks = aim.minBlocks + random->Below(std::max(1, aim.maxBlocks - aim.minBlocks + 1));
  blocks = std::min(blocks, 60);
  int start = random->Below(64);
  std::vector<int> path = {start};
  cells[start] = CellStart;
  // The walk takes half to about five sixths of the blocks: for 30 blocks, 15 to 24 cells. It can
  // box itself in, and the 400 tries then end it shorter.
  int length = std::max(4, blocks / 2 + random->Below(std::max(1, blocks / 3)));
  for (int tries = 0; (int)path.size() < length && tries < 400; tries++) {
    int here = path.back(), next;
    if (!Neighbour(here, random->Below(4), &next) || cells[next] >= 0) continue;
    // Keep the walk a corridor: no other cell of it beside the new one.
    int touching = 0;
    for (int d = 0; d < 4; d++) {
      int n;
      if (Neighbour(next, d, &n) && cells[n] >= 0) touching++;
    }
    // The cell it came from always touches the new one, so 1 is normal; a second neighbour would
    // make a shortcut.
    if (touching > 1) continue;
    cells[next] = CellFloor;
    path.push_back(next);
  }
  cells[path.back()] = CellExit;
  // The gem count comes from a --kind limit for gems; without one the board starts with none.
  int gems = 0;
  for (const KindLimit& k : aim.limits)
    if (k.code == CellGem) gems = k.low + random->Below(k.high - k.low + 1);
  // The index runs from 1 to size - 2, which spares the start and the exit. A cell may be picked
  // twice, so fewer gems than drawn can result.
  for (int g = 0; g < gems && path.size() > 3; g++)
    cells[path[1 + random->Below((int)path.size() - 2)]] = CellGem;
  // Branches grow only from existing blocks, so nothing is loose. If the tries run out first, the
  // board stays short of blocks and Cost charges for it.
  for (int tries = 0; Blocks(cells) < blocks && tries < 2000; tries++) {
    int i = random->Below(64);
    if (cells[i] >= 0 || !NextToBlock(cells, i)) continue;
    int code = PaletteCode(random, aim);
    // A gem from the palette becomes floor here, so that branches do not upset the gem count
    // chosen above; Mutate may still place gems.
    cells[i] = code == CellGem ? CellFloor : code;
  }
}

// One step: a block changed, added, taken away, moved to a hole, or two
// cells exchanged.
void Mutate(Random* random, const Aim& aim, int cells[64]) {
  // A continue inside the switch starts another try with new cells and a new kind of step. After
  // 50 refusals the board is left as it was.
  for (int tries = 0; tries < 50; tries++) {
    int a = random->Below(64), b = random->Below(64);
    // Start and exit are neither changed nor taken away, but the last two steps may move them. As
    // the palette holds neither, their number never changes.
    bool special = cells[a] == CellStart || cells[a] == CellExit;
    switch (random->Below(5)) {
      case 0:  // change
        if (cells[a] < 0 || special) continue;
        cells[a] = PaletteCode(random, aim);
        return;
      case 1:  // add
        // The count may run two past the maximum, and below two under the minimum, so the search
        // can cross slightly bad boards on its way to better ones; with 24-34 it roams from 22 to
        // 36. Cost still charges for the excess.
        if (cells[a] >= 0 || !NextToBlock(cells, a) || Blocks(cells) >= aim.maxBlocks + 2) continue;
        cells[a] = PaletteCode(random, aim);
        return;
      case 2:  // take away
        if (cells[a] < 0 || special || Blocks(cells) <= aim.minBlocks - 2) continue;
        cells[a] = -1;
        return;
      case 3:  // move to a hole
        if (cells[a] < 0 || cells[b] >= 0 || !NextToBlock(cells, b)) continue;
        std::swap(cells[a], cells[b]);
        return;
      default:  // exchange
        if (a == b || cells[a] < 0 || cells[b] < 0 || cells[a] == cells[b]) continue;
        std::swap(cells[a], cells[b]);
        return;
    }
  }
}

void Measure(Candidate* c, const Aim& aim, const SolverOptions& options) {
  MeasureLevel(c->cells, &options, &c->figures);
  c->cost = Cost(c->figures, c->cells, aim);
}

// Reads "N" as N to N, or "MIN-MAX", within 0 to 64, the cells of a board. "3-", "5-2" and "1-2x"
// are refused, and the outputs are then left untouched.
bool ParseRange(const char* text, int* low, int* high) {
  char* end = nullptr;
  long a = std::strtol(text, &end, 10);
  if (end == text) return false;
  long b = a;
  if (*end == '-') {
    const char* rest = end + 1;
    b = std::strtol(rest, &end, 10);
    if (end == rest) return false;
  }
  if (*end || a < 0 || b < a || b > 64) return false;
  *low = (int)a;
  *high = (int)b;
  return true;
}

// One level of the world text: its figures on a comment line, then the level number and eight rows
// of symbols. The leading line break sets it apart from what comes before.
std::string LevelText(const int cells[64], int index, const LevelFigures& f, bool meets) {
  char line[256];
  std::string out;
  std::snprintf(line, sizeof line,
                "\n# Difficulty %.1f%s: %s, proof %ld, first %d+%d, keep %d+%d, dead %d, walk %s, "
                "careful %s",
                f.difficulty, meets ? "" : " (misses the aim)", OptimumText(f).c_str(), f.proof,
                f.firstMoves, f.firstSwaps, f.keepMoves, f.keepSwaps, f.deadMoves,
                WalkText(f.walkWin).c_str(), WalkText(f.carefulWin).c_str());
  out += line;
  if (f.swaps > 0) {
    std::snprintf(line, sizeof line, ", after swaps %s", WalkText(f.walkAfterSwaps).c_str());
    out += line;
  }
  std::snprintf(line, sizeof line, ", %d blocks\nlevel %d\n", f.blocks, index);
  out += line;
  for (int row = 0; row < 8; row++) {
    for (int col = 0; col < 8; col++) out.push_back(CellSymbol(cells[col + 8 * row]));
    out.push_back('\n');
  }
  return out;
}

}  // namespace

// Returns 0 when done, 2 for options it cannot use, 1 when a file cannot be read or written.
// Options are read in order, so of --target and --world the later one sets the target.
int GenerateCommand(int argc, char** argv) {
  Aim aim;
  uint64_t seed = 1;
  int count = 8, steps = 300;
  long limit = 400000;
  const char* from = nullptr;
  int fromLevel = 0;
  const char* out = nullptr;
  std::string name = "Candidates";
  int number = 601;
  std::string kinds = "####X*o";
  for (int i = 0; i < argc; i++) {
    std::string a = argv[i];
    // An option that lacks its value fails this test and ends as an unknown option.
    bool more = i + 1 < argc;
    if (a == "--help") {
      GenerateUsage();
      return 0;
    } else if (a == "--seed" && more) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--target" && more) {
      aim.target = std::atof(argv[++i]);
    } else if (a == "--world" && more) {
      int world = std::atoi(argv[++i]);
      if (world < FirstCampaignWorld || world > LastCampaignWorld) {
        std::fprintf(stderr, "vantrel-solve: the campaign's worlds are 1 to %d\n", LastCampaignWorld);
        return 2;
      }
      aim.target = campaignBands[world - 1].median;
    } else if (a == "--kinds" && more) {
      kinds = argv[++i];
    } else if (a == "--kind" && more) {
      std::string limitText = argv[++i];
      KindLimit k;
      // The shortest valid text is three characters, as "*:1"; anything shorter gets a negative
      // code and is refused with the bad symbols.
      k.code = limitText.size() > 2 ? CellFromSymbol(limitText[0]) : -2;
      if (k.code < 0 || limitText[1] != ':' || !ParseRange(limitText.c_str() + 2, &k.low, &k.high)) {
        std::fprintf(stderr, "vantrel-solve: --kind wants SYMBOL:MIN-MAX, as *:1-2\n");
        return 2;
      }
      aim.limits.push_back(k);
    } else if (a == "--blocks" && more) {
      if (!ParseRange(argv[++i], &aim.minBlocks, &aim.maxBlocks) || aim.minBlocks < 3) {
        std::fprintf(stderr, "vantrel-solve: --blocks wants MIN-MAX, as 24-34\n");
        return 2;
      }
    } else if (a == "--min-swaps" && more) {
      aim.minSwaps = std::atoi(argv[++i]);
    } else if (a == "--hard") {
      aim.hard = true;
    } else if (a == "--any-decision") {
      aim.decision = false;
    } else if (a == "--count" && more) {
      count = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--steps" && more) {
      steps = std::max(0, std::atoi(argv[++i]));
    } else if (a == "--limit" && more) {
      limit = std::max(1000L, std::atol(argv[++i]));
    } else if (a == "--from" && more) {
      from = argv[++i];
    } else if (a == "--level" && more) {
      fromLevel = std::atoi(argv[++i]);
    } else if (a == "--out" && more) {
      out = argv[++i];
    } else if (a == "--name" && more) {
      name = argv[++i];
    } else if (a == "--number" && more) {
      number = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "vantrel-solve: unknown generate option %s\n", a.c_str());
      GenerateUsage();
      return 2;
    }
  }
  // Each repeat of a symbol is one more entry, so its chance grows: the default "####X*o" gives
  // floor four times in seven. Start and exit are refused, since Mutate could otherwise place more
  // of them.
  for (char symbol : kinds) {
    int code = CellFromSymbol(symbol);
    if (code < 0 || code == CellStart || code == CellExit) {
      std::fprintf(stderr, "vantrel-solve: '%c' is not a block kind to place\n", symbol);
      return 2;
    }
    aim.palette.push_back(code);
  }
  // An empty --kinds would leave PaletteCode nothing to pick from.
  if (aim.palette.empty()) aim.palette.push_back(CellFloor);

  int fromCells[64];
  if (from) {
    std::string error;
    World* world = ReadAnyWorld(from, &error);
    if (!world) {
      std::fprintf(stderr, "vantrel-solve: %s: %s\n", from, error.c_str());
      return 1;
    }
    // --level counts from 0 and is 0 when not given.
    if (fromLevel < 0 || fromLevel >= world->levelCount) {
      std::fprintf(stderr, "vantrel-solve: %s has levels 0 to %d\n", from, world->levelCount - 1);
      FreeToolWorld(world);
      return 2;
    }
    // The cells are copied out, so the world can be freed before the search and every candidate
    // starts from the same board.
    CopyLevel(world, fromLevel, fromCells);
    FreeToolWorld(world);
  }

  SolverOptions options;
  options.maxStates = limit;
  std::clock_t began = std::clock();
  long evaluations = 0;
  std::vector<Candidate> candidates;
  for (int n = 0; n < count; n++) {
    // Each candidate has its own sequence, made from the seed and its number, so a larger --count
    // adds candidates without changing the earlier ones.
    Random random{seed * 0x9E3779B97F4A7C15ull + (uint64_t)n * 0xD1B54A32D192ED03ull + 1};
    random.Next();
    Candidate current;
    if (from) {
      std::memcpy(current.cells, fromCells, sizeof fromCells);
    } else {
      RandomBoard(&random, aim, current.cells);
    }
    Measure(&current, aim, options);
    evaluations++;
    // The walk below may move to worse boards, so the best one seen is kept apart from the current
    // one.
    Candidate best = current;
    for (int step = 0; step < steps && best.cost > 0.05; step++) {
      // The temperature falls from 2 to 0.05 over the steps.
      double t = 2.0 * std::pow(0.025, (double)step / std::max(1, steps - 1));
      Candidate next = current;
      int changes = 1 + random.Below(2);
      for (int k = 0; k < changes; k++) Mutate(&random, aim, next.cells);
      // Changes may be refused, pick the same kind again or undo each other. The costly measuring
      // is then skipped, though the step still counts and the temperature falls.
      if (std::memcmp(next.cells, current.cells, sizeof next.cells) == 0) continue;
      Measure(&next, aim, options);
      evaluations++;
      double delta = next.cost - current.cost;
      // A board no worse is always taken; a worse one by chance. One that costs 1 more passes with
      // probability 0.61 at temperature 2, and almost never at 0.05.
      if (delta <= 0 || random.Unit() < std::exp(-delta / t)) current = next;
      if (current.cost < best.cost) best = current;
    }
    // The figures as the report gives them, with the search's full limit.
    MeasureLevel(best.cells, nullptr, &best.figures);
    best.cost = Cost(best.figures, best.cells, aim);
    candidates.push_back(best);
    std::fprintf(stderr, "candidate %d: difficulty %.1f, %s, %d blocks%s\n", n,
                 best.figures.difficulty, OptimumText(best.figures).c_str(), best.figures.blocks,
                 Meets(best.figures, best.cells, aim) ? "" : " (misses the aim)");
  }
  double seconds = (double)(std::clock() - began) / CLOCKS_PER_SEC;

  std::string text;
  // The options are written into the file's first line, so that the run can be repeated from the
  // file alone.
  text += "# Candidate levels made by vantrel-solve --generate:";
  for (int i = 0; i < argc; i++) {
    // Where the text went is no part of how it was made.
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      i++;
      continue;
    }
    text += std::string(" ") + argv[i];
  }
  text += "\n# Cells: . hole  E exit  # floor  ^ v < > arrows  X skull  S start  * gem\n";
  text += "# = fixed floor  W warp  o stones  , stones gone  B bomb  k key  L lock  c C coins\n";
  text += "name " + name + "\nnumber " + std::to_string(number) + "\ngems 16\n";
  for (int n = 0; n < (int)candidates.size(); n++)
    text += LevelText(candidates[n].cells, n, candidates[n].figures,
                      Meets(candidates[n].figures, candidates[n].cells, aim));
  if (out) {
    std::FILE* file = std::fopen(out, "wb");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
      std::fprintf(stderr, "vantrel-solve: cannot write %s\n", out);
      if (file) std::fclose(file);
      return 1;
    }
    std::fclose(file);
  } else {
    // Progress and totals go to stderr, so standard output holds nothing but the world text and
    // can be sent to a file.
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  int meeting = 0;
  for (const Candidate& c : candidates) meeting += Meets(c.figures, c.cells, aim);
  std::fprintf(stderr,
               "%d candidates (%d meet the aim), %ld boards measured in %.1f s of processor "
               "time: %.1f candidates and %.0f boards a minute\n",
               count, meeting, evaluations, seconds, seconds > 0 ? count * 60 / seconds : 0,
               seconds > 0 ? evaluations * 60 / seconds : 0);
  return 0;
}
