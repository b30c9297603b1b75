// The board rules as the solver sees them, and the search.
//
// A position is the 64 cell codes, the marble's cell and the gems taken.
// The marble only ever rests between actions; a step goes to a neighbouring
// cell that holds a block. The cell left behind vanishes (stones crumble the
// first time and vanish the second); the block arrived on reacts:
//   gem, coins     become fixed floor (a gem counts as taken)
//   arrow          vanishes and pushes the marble one cell on, whatever is there
//   warp           vanishes; the marble jumps to the last other warp in
//                  row-major order, which becomes floor; with none it falls
//   bomb           it and its left and right neighbours are converted
//                  (exit and stones are not)
//   key            it and every lock become floor (locks fixed floor)
//   skull, lock    the marble bursts
//   exit           with every gem taken the level is won, else the marble bursts
//   hole           the marble falls
// Conversion turns a fixed block into fixed floor and any other into floor.
// A swap exchanges two blocks of different codes, neither fixed, neither
// under the marble.
#include "solver.h"

#include <cstring>
#include <unordered_set>

namespace {

enum {
  Hole = -1,
  Exit = 0,
  Floor = 1,
  ArrowUp = 2,
  ArrowDown = 3,
  ArrowLeft = 4,
  ArrowRight = 5,
  Skull = 6,
  Start = 7,
  Gem = 8,
  FixedFloor = 9,
  Warp = 10,
  Stones = 11,
  StonesGone = 12,
  Bomb = 13,
  Key = 14,
  Blank = 15,
  Lock = 16,
  CoinSmall = 17,
  CoinLarge = 18,
};

bool IsFixed(int code) {
  return code == Exit || code == Start || code == Gem || code == FixedFloor || code == Lock ||
         code == CoinSmall || code == CoinLarge;
}

struct Position {
  int8_t cells[64];
  int8_t marble;
  int8_t gemsTaken;
};

// Blocks that act alike are folded together so that equal positions meet:
// a start tile and the coins are fixed floor to the marble's fate, a blank
// block is floor. Their codes differ, so a swap between them is possible
// in the game, but it never changes what can happen.
int Fold(int code) {
  if (code < 0) return Hole;
  if (code == Start || code == CoinSmall || code == CoinLarge) return FixedFloor;
  if (code == Blank) return Floor;
  if (code > 18) return Floor;  // unknown codes behave as plain blocks
  return code;
}

void Convert(Position* p, int col, int row) {
  if (col < 0 || col > 7 || row < 0 || row > 7) return;
  int8_t& code = p->cells[col + 8 * row];
  if (code < 0 || code == Exit || code == Stones || code == StonesGone) return;
  code = IsFixed(code) ? FixedFloor : Floor;
}

enum Outcome { Alive = 0, Lost = 1, Won = 2 };

// The marble arrives on cell (col, row) and the block there reacts.
Outcome Arrive(Position* p, int col, int row, int gemTotal) {
  for (int guard = 0; guard < 128; guard++) {
    if (col < 0 || col > 7 || row < 0 || row > 7) return Lost;
    int index = col + 8 * row;
    p->marble = (int8_t)index;
    int code = p->cells[index];
    switch (code) {
      case Hole:
        return Lost;
      case Exit:
        return p->gemsTaken == gemTotal ? Won : Lost;
      case Skull:
      case Lock:
        return Lost;
      case Gem:
        p->gemsTaken++;
        p->cells[index] = FixedFloor;
        return Alive;
      case CoinSmall:
      case CoinLarge:
        p->cells[index] = FixedFloor;
        return Alive;
      case ArrowUp:
      case ArrowDown:
      case ArrowLeft:
      case ArrowRight:
        p->cells[index] = Hole;
        if (code == ArrowUp) row--;
        if (code == ArrowDown) row++;
        if (code == ArrowLeft) col--;
        if (code == ArrowRight) col++;
        continue;
      case Warp: {
        p->cells[index] = Hole;
        int destination = -1;
        for (int i = 0; i < 64; i++)
          if (p->cells[i] == Warp && i != index) destination = i;
        if (destination < 0) return Lost;
        p->marble = (int8_t)destination;
        p->cells[destination] = Floor;
        return Alive;
      }
      case Bomb:
        Convert(p, col - 1, row);
        Convert(p, col, row);
        Convert(p, col + 1, row);
        return Alive;
      case Key:
        Convert(p, col, row);
        for (int i = 0; i < 64; i++)
          if (p->cells[i] == Lock) p->cells[i] = FixedFloor;
        return Alive;
      default:
        return Alive;
    }
  }
  return Lost;
}

const int stepCol[4] = {-1, 1, 0, 0};
const int stepRow[4] = {0, 0, -1, 1};

// The marble steps from its cell to the neighbour in direction d.
Outcome Step(Position* p, int d, int gemTotal) {
  int col = p->marble % 8, row = p->marble / 8;
  int toCol = col + stepCol[d], toRow = row + stepRow[d];
  int8_t& here = p->cells[p->marble];
  if (here == Stones)
    here = StonesGone;
  else if (here >= 0)
    here = Hole;
  return Arrive(p, toCol, toRow, gemTotal);
}

bool CanStep(const Position& p, int d) {
  int col = p.marble % 8 + stepCol[d], row = p.marble / 8 + stepRow[d];
  if (col < 0 || col > 7 || row < 0 || row > 7) return false;
  return p.cells[col + 8 * row] >= 0;
}

bool CanSwap(const Position& p, int a, int b) {
  if (a == b || a == p.marble || b == p.marble) return false;
  int ca = p.cells[a], cb = p.cells[b];
  return ca >= 0 && cb >= 0 && ca != cb && !IsFixed(ca) && !IsFixed(cb);
}

// A position that can no longer be won: a gem is gone without being taken,
// or the exit is gone.
bool Hopeless(const Position& p, int gemTotal) {
  int gems = 0;
  bool exit = false;
  for (int i = 0; i < 64; i++) {
    if (p.cells[i] == Gem) gems++;
    if (p.cells[i] == Exit) exit = true;
  }
  return !exit || gems + p.gemsTaken < gemTotal;
}

struct Node {
  Position position;
  int parent;
  SolverAction action;
};

struct NodeHash {
  const std::vector<Node>* nodes;
  size_t operator()(int i) const {
    const Position& p = (*nodes)[i].position;
    uint64_t h = 1469598103934665603ull;
    const unsigned char* b = (const unsigned char*)&p;
    for (size_t k = 0; k < sizeof(Position); k++) h = (h ^ b[k]) * 1099511628211ull;
    return (size_t)h;
  }
};

struct NodeEqual {
  const std::vector<Node>* nodes;
  bool operator()(int a, int b) const {
    return std::memcmp(&(*nodes)[a].position, &(*nodes)[b].position, sizeof(Position)) == 0;
  }
};

int CountGems(const int cells[64]) {
  int gems = 0;
  for (int i = 0; i < 64; i++)
    if (cells[i] == Gem) gems++;
  return gems;
}

void Path(const std::vector<Node>& nodes, int last, SolverAction final,
          std::vector<SolverAction>* solution) {
  std::vector<SolverAction> reversed;
  reversed.push_back(final);
  for (int i = last; nodes[i].parent >= 0; i = nodes[i].parent) reversed.push_back(nodes[i].action);
  solution->assign(reversed.rbegin(), reversed.rend());
}

}  // namespace

int SolverStartCell(const int cells[64]) {
  int start = -1;
  for (int i = 0; i < 64; i++)
    if (cells[i] == Start) start = i;
  return start;
}

bool SolveLevel(const int cells[64], std::vector<SolverAction>* solution,
                const SolverOptions* options, SolverStats* stats) {
  SolverOptions defaults;
  if (!options) options = &defaults;
  SolverStats ignored;
  if (!stats) stats = &ignored;
  *stats = SolverStats();
  if (solution) solution->clear();
  int start = SolverStartCell(cells);
  if (start < 0) return false;
  int gemTotal = CountGems(cells);

  std::vector<Node> nodes;
  nodes.reserve(1 << 16);
  Node first;
  std::memset(&first, 0, sizeof first);
  for (int i = 0; i < 64; i++) first.position.cells[i] = (int8_t)Fold(cells[i]);
  first.position.marble = (int8_t)start;
  first.position.gemsTaken = 0;
  first.parent = -1;
  nodes.push_back(first);
  std::unordered_set<int, NodeHash, NodeEqual> seen(1 << 16, NodeHash{&nodes}, NodeEqual{&nodes});
  seen.insert(0);

  // Layer k holds the positions reached with k swaps (and no fewer); each
  // layer is spread out by steps of the marble before the next swap.
  std::vector<int> layer = {0};
  for (int swaps = 0; swaps <= options->maxSwaps && !layer.empty(); swaps++) {
    std::vector<int> members;
    for (size_t q = 0; q < layer.size(); q++) members.push_back(layer[q]);
    for (size_t q = 0; q < members.size(); q++) {
      int from = members[q];
      for (int d = 0; d < 4; d++) {
        if (!CanStep(nodes[from].position, d)) continue;
        Position next = nodes[from].position;
        int marble = next.marble;
        Outcome outcome = Step(&next, d, gemTotal);
        SolverAction action = {SolverMove, marble % 8 + stepCol[d], marble / 8 + stepRow[d],
                               marble % 8, marble / 8};
        if (outcome == Won) {
          if (solution) Path(nodes, from, action, solution);
          stats->states = (long)nodes.size();
          stats->swaps = swaps;
          stats->moves = 0;
          if (solution)
            for (const SolverAction& a : *solution) stats->moves += a.kind == SolverMove;
          return true;
        }
        if (outcome == Lost || Hopeless(next, gemTotal)) continue;
        Node node{next, from, action};
        nodes.push_back(node);
        if (!seen.insert((int)nodes.size() - 1).second) {
          nodes.pop_back();
          continue;
        }
        members.push_back((int)nodes.size() - 1);
        if ((long)nodes.size() >= options->maxStates) {
          stats->states = (long)nodes.size();
          stats->gaveUp = -1;
          return false;
        }
      }
    }
    if (swaps == options->maxSwaps) break;
    std::vector<int> nextLayer;
    for (int from : members) {
      for (int a = 0; a < 64; a++) {
        for (int b = a + 1; b < 64; b++) {
          if (!CanSwap(nodes[from].position, a, b)) continue;
          Position next = nodes[from].position;
          std::swap(next.cells[a], next.cells[b]);
          Node node{next, from, {SolverSwap, a % 8, a / 8, b % 8, b / 8}};
          nodes.push_back(node);
          if (!seen.insert((int)nodes.size() - 1).second) {
            nodes.pop_back();
            continue;
          }
          nextLayer.push_back((int)nodes.size() - 1);
          if ((long)nodes.size() >= options->maxStates) {
            stats->states = (long)nodes.size();
            stats->gaveUp = -1;
            return false;
          }
        }
      }
    }
    layer.swap(nextLayer);
  }
  stats->states = (long)nodes.size();
  return false;
}

bool ReplaySolution(const int cells[64], const std::vector<SolverAction>& actions) {
  int start = SolverStartCell(cells);
  if (start < 0 || actions.empty()) return false;
  int gemTotal = CountGems(cells);
  Position p;
  for (int i = 0; i < 64; i++) p.cells[i] = (int8_t)(cells[i] < 0 ? Hole : cells[i]);
  p.marble = (int8_t)start;
  p.gemsTaken = 0;
  for (size_t k = 0; k < actions.size(); k++) {
    const SolverAction& a = actions[k];
    if (a.col < 0 || a.col > 7 || a.row < 0 || a.row > 7) return false;
    if (a.kind == SolverSwap) {
      if (a.col2 < 0 || a.col2 > 7 || a.row2 < 0 || a.row2 > 7) return false;
      int i = a.col + 8 * a.row, j = a.col2 + 8 * a.row2;
      if (!CanSwap(p, i, j)) return false;
      std::swap(p.cells[i], p.cells[j]);
      continue;
    }
    int mc = p.marble % 8, mr = p.marble / 8;
    int d = -1;
    for (int k2 = 0; k2 < 4; k2++)
      if (mc + stepCol[k2] == a.col && mr + stepRow[k2] == a.row) d = k2;
    if (d < 0 || !CanStep(p, d)) return false;
    Outcome outcome = Step(&p, d, gemTotal);
    if (outcome == Won) return k + 1 == actions.size();
    if (outcome == Lost) return false;
  }
  return false;
}
