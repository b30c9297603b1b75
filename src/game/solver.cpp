// The board rules as the solver sees them, and its searches.
//
// A position is the 64 cells and the marble's cell. The marble only ever
// rests between actions; a step goes to a neighbouring cell that holds a
// block. The cell left behind vanishes (stones crumble the first time and
// vanish the second); the block arrived on reacts:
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
// Conversion turns a fixed block into fixed floor and any other into floor;
// a gem converted by a bomb is lost, and with it the level. A swap exchanges
// two blocks of different kinds, neither fixed, neither under the marble.
//
// Actions are made while the marble rests. A swap the game allows while the
// marble rolls can be made as well at the rest before, except one: when
// arrows push the marble back onto the crumbled stones it has just left,
// those stones may be swapped during the push. That trick is not modelled.
//
// Blocks that act alike share one of sixteen pieces, so that a position
// packs into four 64-bit words and the marble's cell. Gems taken need no
// place of their own: while the level can still be won they are exactly the
// gems missing from the board.
#include "game/solver.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstring>

#include "game/board.h"

namespace {

enum Piece : int8_t {
  PieceHole = 0,
  PieceExit,
  PieceFloor,
  PieceUp,
  PieceDown,
  PieceLeft,
  PieceRight,
  PieceSkull,
  PieceGem,
  PieceFixed,  // fixed floor, and the start tile and the coins, which act alike
  PieceWarp,
  PieceStones,
  PieceCrumbled,
  PieceBomb,
  PieceKey,
  PieceLock,
};

// The piece of each cell code from -1 (hole) to 18. A blank block is floor;
// codes beyond 18 act as plain movable blocks.
const int8_t pieceOfCode[20] = {
    PieceHole,  PieceExit,  PieceFloor, PieceUp,    PieceDown,     PieceLeft, PieceRight,
    PieceSkull, PieceFixed, PieceGem,   PieceFixed, PieceWarp,     PieceStones,
    PieceCrumbled, PieceBomb, PieceKey, PieceFloor, PieceLock, PieceFixed, PieceFixed};

int8_t PieceOf(int code) {
  if (code < 0) return PieceHole;
  if (code > 18) return PieceFloor;
  return pieceOfCode[code + 1];
}

bool IsFixedPiece(int piece) {
  return piece == PieceExit || piece == PieceGem || piece == PieceFixed || piece == PieceLock;
}

enum Outcome { Alive = 0, Lost = 1, Won = 2 };

// A position being worked on.
struct Pos {
  int8_t cell[64];
  int marble;
  int gems;  // gems still on the board
};

// A position as it is kept: sixteen cells of four bits per word.
struct Key {
  uint64_t w[4];
  uint64_t marble;
};

Key Pack(const Pos& p) {
  Key k;
  for (int i = 0; i < 4; i++) {
    uint64_t w = 0;
    for (int j = 15; j >= 0; j--) w = (w << 4) | (uint64_t)(uint8_t)p.cell[16 * i + j];
    k.w[i] = w;
  }
  k.marble = (uint64_t)p.marble;
  return k;
}

int KeyCell(const Key& k, int i) { return (int)((k.w[i >> 4] >> (4 * (i & 15))) & 15); }

void SetKeyCell(Key* k, int i, int piece) {
  uint64_t& w = k->w[i >> 4];
  int shift = 4 * (i & 15);
  w = (w & ~((uint64_t)15 << shift)) | ((uint64_t)piece << shift);
}

void Unpack(const Key& k, Pos* p) {
  int gems = 0;
  for (int i = 0; i < 4; i++) {
    uint64_t w = k.w[i];
    for (int j = 0; j < 16; j++, w >>= 4) {
      int8_t piece = (int8_t)(w & 15);
      p->cell[16 * i + j] = piece;
      gems += piece == PieceGem;
    }
  }
  p->marble = (int)k.marble;
  p->gems = gems;
}

// Positions are told apart by a 64-bit hash made of one random word per
// cell and piece, and one per marble cell, joined by exclusive or: a swap
// changes it by four words, and the words are spread well enough for the
// table to use its bits directly.
struct HashWords {
  uint64_t piece[64][16];
  uint64_t marble[64];
  HashWords() {
    uint64_t seed = 0x243F6A8885A308D3ull;
    auto next = [&seed]() {
      uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      return z ^ (z >> 31);
    };
    for (int i = 0; i < 64; i++) {
      piece[i][0] = 0;  // holes add nothing
      for (int k = 1; k < 16; k++) piece[i][k] = next();
      marble[i] = next();
    }
  }
};
const HashWords hashWords;

uint64_t HashOf(const Pos& p) {
  uint64_t h = hashWords.marble[p.marble & 63];
  for (int i = 0; i < 64; i++) h ^= hashWords.piece[i][(uint8_t)p.cell[i]];
  return h;
}

bool SameKey(const Key& a, const Key& b) {
  return a.marble == b.marble && a.w[0] == b.w[0] && a.w[1] == b.w[1] && a.w[2] == b.w[2] &&
         a.w[3] == b.w[3];
}

// Positions by number, found again by an open-addressed table of numbers
// whose upper half holds the upper half of the position's hash.
struct PositionTable {
  std::vector<Key> keys;
  std::vector<uint64_t> hashes;
  std::vector<uint64_t> slots;
  uint64_t mask = 0;
  // Room is made for this many positions once a search grows big, so that
  // the lists are not copied as they grow.
  size_t room = 0;

  void Reset() {
    keys.clear();
    hashes.clear();
    slots.assign(1 << 12, 0);
    mask = slots.size() - 1;
  }

  void Grow() {
    if (keys.size() >= 65536 && keys.capacity() < room) {
      keys.reserve(room);
      hashes.reserve(room);
    }
    slots.assign(slots.size() * 2, 0);
    mask = slots.size() - 1;
    for (size_t n = 0; n < keys.size(); n++) {
      uint64_t h = hashes[n];
      uint64_t i = h & mask;
      while (slots[i]) i = (i + 1) & mask;
      slots[i] = (h & 0xFFFFFFFF00000000ull) | (uint64_t)(n + 1);
    }
  }

  void Prefetch(uint64_t h) const { __builtin_prefetch(&slots[h & mask]); }

  // The number of the position whose hash is h, or -1. With add, an unknown
  // position is added; *added tells which happened.
  long Find(const Key& k, uint64_t h, bool add, bool* added) {
    uint64_t tag = h & 0xFFFFFFFF00000000ull;
    uint64_t i = h & mask;
    for (;; i = (i + 1) & mask) {
      uint64_t s = slots[i];
      if (!s) break;
      if ((s & 0xFFFFFFFF00000000ull) == tag && SameKey(keys[(s & 0xFFFFFFFFu) - 1], k))
        return (long)(s & 0xFFFFFFFFu) - 1;
    }
    if (added) *added = false;
    if (!add) return -1;
    keys.push_back(k);
    hashes.push_back(h);
    slots[i] = tag | (uint64_t)keys.size();
    if (added) *added = true;
    if (keys.size() * 2 > slots.size()) Grow();
    return (long)keys.size() - 1;
  }

  long Find(const Pos& p, bool add, bool* added) { return Find(Pack(p), HashOf(p), add, added); }
};

// ---- The rules ----------------------------------------------------------------------

const int stepCol[4] = {-1, 1, 0, 0};
const int stepRow[4] = {0, 0, -1, 1};

// Converts a cell after a bomb or a key; false when that loses a gem.
bool Convert(Pos* p, int col, int row) {
  if (col < 0 || col > 7 || row < 0 || row > 7) return true;
  int8_t& piece = p->cell[col + 8 * row];
  if (piece == PieceHole || piece == PieceExit || piece == PieceStones || piece == PieceCrumbled)
    return true;
  bool gem = piece == PieceGem;
  piece = IsFixedPiece(piece) ? PieceFixed : PieceFloor;
  if (gem) p->gems--;
  return !gem;
}

// The marble arrives on cell (col, row) and the block there reacts.
Outcome Arrive(Pos* p, int col, int row) {
  for (;;) {
    if (col < 0 || col > 7 || row < 0 || row > 7) return Lost;
    int index = col + 8 * row;
    p->marble = index;
    int piece = p->cell[index];
    switch (piece) {
      case PieceHole:
      case PieceSkull:
      case PieceLock:
        return Lost;
      case PieceExit:
        return p->gems == 0 ? Won : Lost;
      case PieceGem:
        p->gems--;
        p->cell[index] = PieceFixed;
        return Alive;
      case PieceUp:
      case PieceDown:
      case PieceLeft:
      case PieceRight:
        // The arrow vanishes; each one passed leaves a hole, so the chain ends.
        p->cell[index] = PieceHole;
        col += piece == PieceLeft ? -1 : piece == PieceRight ? 1 : 0;
        row += piece == PieceUp ? -1 : piece == PieceDown ? 1 : 0;
        continue;
      case PieceWarp: {
        p->cell[index] = PieceHole;
        int destination = -1;
        for (int i = 0; i < 64; i++)
          if (p->cell[i] == PieceWarp) destination = i;
        if (destination < 0) return Lost;
        p->marble = destination;
        p->cell[destination] = PieceFloor;
        return Alive;
      }
      case PieceBomb: {
        bool kept = Convert(p, col - 1, row);
        kept = Convert(p, col, row) && kept;
        kept = Convert(p, col + 1, row) && kept;
        return kept ? Alive : Lost;
      }
      case PieceKey:
        Convert(p, col, row);
        for (int i = 0; i < 64; i++)
          if (p->cell[i] == PieceLock) p->cell[i] = PieceFixed;
        return Alive;
      default:
        return Alive;
    }
  }
}

bool CanStep(const Pos& p, int d) {
  int col = p.marble % 8 + stepCol[d], row = p.marble / 8 + stepRow[d];
  if (col < 0 || col > 7 || row < 0 || row > 7) return false;
  return p.cell[col + 8 * row] != PieceHole;
}

// The marble steps from its cell to the neighbour in direction d.
Outcome Step(Pos* p, int d) {
  int col = p->marble % 8, row = p->marble / 8;
  int8_t& here = p->cell[p->marble];
  if (here == PieceStones)
    here = PieceCrumbled;
  else
    here = PieceHole;
  return Arrive(p, col + stepCol[d], row + stepRow[d]);
}

bool CanSwap(const Pos& p, int a, int b) {
  if (a == b || a == p.marble || b == p.marble) return false;
  int pa = p.cell[a], pb = p.cell[b];
  return pa != PieceHole && pb != PieceHole && pa != pb && !IsFixedPiece(pa) && !IsFixedPiece(pb);
}

// ---- Positions that can no longer be won ---------------------------------------------

constexpr uint64_t ColumnA = 0x0101010101010101ull;
constexpr uint64_t ColumnH = 0x8080808080808080ull;

uint64_t Neighbours(uint64_t b) {
  return ((b << 1) & ~ColumnA) | ((b >> 1) & ~ColumnH) | (b << 8) | (b >> 8);
}

uint64_t Bit(int i) { return (uint64_t)1 << i; }

// A depth-first walk over the cells the marble can still reach, finding the
// cells whose loss would cut a part of the board off: the marble's path is
// simple (each cell vanishes once left), so it can enter such a part but
// never come back out of it.
struct CutSearch {
  uint64_t region, gems, exitSide;
  int order[64], low[64];
  int clock;
  bool hopeless;

  // Visits v (reached from parent); answers what its subtree holds: 1 a gem,
  // 2 a cell beside an exit.
  int Visit(int v, int parent, bool root) {
    order[v] = low[v] = ++clock;
    int holds = ((gems >> v) & 1) | (((exitSide >> v) & 1) << 1);
    int gemParts = 0;
    uint64_t next = Neighbours(Bit(v)) & region;
    while (next) {
      int u = __builtin_ctzll(next);
      next &= next - 1;
      if (!order[u]) {
        int part = Visit(u, v, false);
        if (hopeless) return holds;
        low[v] = std::min(low[v], low[u]);
        // The subtree of u hangs on v alone (always so for the marble's own
        // cell, which vanishes as soon as the marble leaves it).
        if (root || low[u] >= order[v]) {
          if ((part & 1) && !(part & 2)) hopeless = true;  // gems but no way out
          if ((part & 1) && ++gemParts > 1) hopeless = true;  // gems in two dead ends
        }
        holds |= part;
      } else if (u != parent) {
        low[v] = std::min(low[v], order[u]);
      }
    }
    return holds;
  }
};

// True when the level can no longer be won from p, whatever is swapped: a
// gem or every exit out of reach, or gems in parts of the board the marble
// could enter but not leave. Swaps never change the answer: they move no
// block to or from a hole and change no fixed block.
bool Hopeless(const Pos& p) {
  uint64_t occupied = 0, gems = 0, exits = 0, locks = 0;
  int warps = 0, stones = 0, openers = 0;
  for (int i = 0; i < 64; i++) {
    int piece = p.cell[i];
    if (piece == PieceHole) continue;
    occupied |= Bit(i);
    if (piece == PieceGem) gems |= Bit(i);
    if (piece == PieceExit) exits |= Bit(i);
    if (piece == PieceLock) locks |= Bit(i);
    warps += piece == PieceWarp;
    stones += piece == PieceStones;
    openers += piece == PieceKey || piece == PieceBomb;
  }
  if (!exits) return true;
  // A marble with no block beside it never steps again, warps or not: no
  // swap brings a block into a hole.
  if (!(Neighbours(Bit(p.marble)) & occupied)) return true;
  // Two warps or more carry the marble across the board: no reach applies.
  if (warps >= 2) return false;
  uint64_t open = occupied & ~exits;
  if (!openers) open &= ~locks;  // locks nothing can open are walls
  uint64_t region = Bit(p.marble), grown;
  for (;;) {
    grown = region | (Neighbours(region) & open);
    if (grown == region) break;
    region = grown;
  }
  if ((gems & region) != gems) return true;
  uint64_t exitSide = Neighbours(exits) & region;
  if (!exitSide) return true;
  // Stones may be passed twice, so the path need not be simple.
  if (stones) return false;
  CutSearch cut;
  cut.region = region;
  cut.gems = gems;
  cut.exitSide = exitSide;
  std::memset(cut.order, 0, sizeof cut.order);
  cut.clock = 0;
  cut.hopeless = false;
  cut.Visit(p.marble, -1, true);
  return cut.hopeless;
}

// The step from p in direction d into *q; a position that can no longer be
// won counts as lost.
Outcome Advance(const Pos& p, int d, Pos* q, bool judge = true) {
  *q = p;
  Outcome outcome = Step(q, d);
  if (judge && outcome == Alive && Hopeless(*q)) return Lost;
  return outcome;
}

// The cells that a swap made now must touch to be worth making. A swap is
// only ever needed just before the first step whose outcome reads one of its
// two cells (it can be put off until then, and one no step reads can be left
// out); the next step reads the cells it may arrive on through a chain of
// arrows, the cells beside them that a bomb there converts, and, when warps
// carry it, every warp.
uint64_t SwapZone(const Pos& p) {
  int arrows = 0, warps = 0, bombs = 0;
  uint64_t occupied = 0;
  for (int i = 0; i < 64; i++) {
    int piece = p.cell[i];
    if (piece == PieceHole) continue;
    occupied |= Bit(i);
    arrows += piece >= PieceUp && piece <= PieceRight;
    warps += piece == PieceWarp;
    bombs += piece == PieceBomb;
  }
  if (warps >= 2) return occupied;
  uint64_t zone = Bit(p.marble);
  for (int r = 0; r <= arrows && r < 14; r++) zone |= Neighbours(zone) & occupied;
  if (bombs) zone |= (((zone << 1) & ~ColumnA) | ((zone >> 1) & ~ColumnH)) & occupied;
  return zone & ~Bit(p.marble);
}

// The swaps worth making at p, each as a * 64 + b with a < b.
int ListSwaps(const Pos& p, bool all, uint16_t* out) {
  uint64_t zone = all ? ~(uint64_t)0 : SwapZone(p);
  int movable[64], count = 0, listed = 0;
  for (int i = 0; i < 64; i++) {
    int piece = p.cell[i];
    if (piece != PieceHole && !IsFixedPiece(piece) && i != p.marble) movable[count++] = i;
  }
  for (int x = 0; x < count; x++)
    for (int y = x + 1; y < count; y++) {
      int a = movable[x], b = movable[y];
      if (p.cell[a] == p.cell[b]) continue;
      if (!(((zone >> a) | (zone >> b)) & 1)) continue;
      out[listed++] = (uint16_t)(a * 64 + b);
    }
  return listed;
}

// The key and hash of a position after swapping cells a and b.
Key SwapKey(const Key& k, uint64_t hash, int a, int b, uint64_t* swappedHash) {
  Key out = k;
  int pa = KeyCell(k, a), pb = KeyCell(k, b);
  SetKeyCell(&out, a, pb);
  SetKeyCell(&out, b, pa);
  *swappedHash = hash ^ hashWords.piece[a][pa] ^ hashWords.piece[a][pb] ^ hashWords.piece[b][pb] ^
                 hashWords.piece[b][pa];
  return out;
}

bool StartPosition(const int cells[64], Pos* p) {
  int start = SolverStartCell(cells);
  if (start < 0) return false;
  p->gems = 0;
  for (int i = 0; i < 64; i++) {
    p->cell[i] = PieceOf(cells[i]);
    p->gems += p->cell[i] == PieceGem;
  }
  p->marble = start;
  return true;
}

bool Cancelled(const SolverOptions& options) {
  return options.cancel && options.cancel->load(std::memory_order_relaxed);
}

// ---- The exact search: fewest swaps, then fewest moves --------------------------------

constexpr int MaxMoves = 160;  // each step vanishes a block or crumbles stones

// An action as kept beside a position: a step's direction, or a swap.
constexpr uint16_t SwapFlag = 0x8000;

struct Reached {
  uint32_t parent;
  uint16_t action;
  uint8_t swaps, moves;
  uint8_t closed;
};

struct ExactSearch {
  PositionTable table;
  std::vector<Reached> reached;
  std::vector<std::vector<uint32_t>> buckets;  // by moves, within the current layer of swaps

  long maxStates = 0;
  bool full = false;  // a position was left out for want of room

  void Reach(const Key& k, uint64_t hash, uint32_t parent, uint16_t action, int swaps, int moves) {
    if (moves > MaxMoves) return;
    bool added = false;
    long i = table.Find(k, hash, (long)table.keys.size() < maxStates, &added);
    if (i < 0) {
      full = true;
      return;
    }
    if (added) {
      if (reached.size() == reached.capacity() && reached.size() >= 65536) reached.reserve(table.room);
      reached.push_back({parent, action, (uint8_t)swaps, (uint8_t)moves, 0});
    } else {
      Reached& r = reached[i];
      if (r.closed || r.swaps < swaps || (r.swaps == swaps && r.moves <= moves)) return;
      r = {parent, action, (uint8_t)swaps, (uint8_t)moves, 0};
    }
    buckets[moves].push_back((uint32_t)i);
  }
};

struct ExactResult {
  int solvable = 0;  // 1 won, 0 none, -1 gave up
  int swaps = 0, moves = 0;
  // Every cell a step made without swaps can read, from any position the
  // level reaches without a swap (known once that layer is spent).
  uint64_t firstLayerReads = 0;
  long proof = 0, states = 0;
  std::vector<SolverAction> solution;
};

SolverAction ActionFrom(const Key& from, uint16_t action) {
  if (action & SwapFlag) {
    int a = (action >> 6) & 63, b = action & 63;
    return {SolverSwap, a % 8, a / 8, b % 8, b / 8};
  }
  int m = (int)from.marble, d = action & 3;
  return {SolverMove, m % 8 + stepCol[d], m / 8 + stepRow[d], m % 8, m / 8};
}

// Layer by layer of swaps, and within a layer in order of moves: a layer's
// swaps are made only once the layer before is spent, so that a level won
// with s swaps never keeps the positions of s + 1.
void RunExact(const Pos& start, const SolverOptions& options, bool wantPath, ExactResult* out) {
  *out = ExactResult();
  bool plain = options.plainSearch != 0;
  if (!plain && Hopeless(start)) {
    out->proof = out->states = 1;
    return;
  }
  // One workspace a thread, kept between searches, so that its memory is
  // not handed back and asked for again each time.
  static thread_local ExactSearch s;
  int maxSwaps = std::max(0, std::min(options.maxSwaps, 60));
  s.buckets.resize(MaxMoves + 1);
  for (std::vector<uint32_t>& b : s.buckets) b.clear();
  s.reached.clear();
  s.full = false;
  s.table.Reset();
  s.maxStates = std::max(options.maxStates, 1L);
  s.table.room = (size_t)s.maxStates + 4096;
  s.Reach(Pack(start), HashOf(start), UINT32_MAX, 0, 0, 0);
  long closed = 0;
  // Cancelled, or out of room: the search stops without an answer.
  auto GiveUp = [&]() {
    out->solvable = -1;
    out->states = (long)s.table.keys.size();
    out->proof = closed;
  };
  uint16_t swaps[2048];
  std::vector<Key> swapped(2048);
  std::vector<uint64_t> swappedHash(2048);
  std::vector<uint32_t> layer;  // the positions closed in this layer
  for (int sw = 0; sw <= maxSwaps; sw++) {
    layer.clear();
    for (int mv = 0; mv <= MaxMoves; mv++) {
      std::vector<uint32_t> bucket;
      bucket.swap(s.buckets[mv]);
      long closedBefore = closed;
      for (uint32_t index : bucket) {
        Reached& r = s.reached[index];
        if (r.closed || r.swaps != sw || r.moves != mv) continue;
        r.closed = 1;
        closed++;
        layer.push_back(index);
        if ((closed & 1023) == 0 && Cancelled(options)) return GiveUp();
        Key key = s.table.keys[index];
        Pos p;
        Unpack(key, &p);
        if (sw == 0) out->firstLayerReads |= SwapZone(p) | Bit(p.marble);
        for (int d = 0; d < 4; d++) {
          if (!CanStep(p, d)) continue;
          Pos q;
          Outcome outcome = Advance(p, d, &q, !plain);
          if (outcome == Lost) continue;
          if (outcome == Won) {
            out->solvable = 1;
            out->swaps = sw;
            out->moves = mv + 1;
            out->proof = closedBefore + 1;
            out->states = (long)s.table.keys.size();
            if (wantPath) {
              std::vector<SolverAction> reversed;
              reversed.push_back(ActionFrom(key, (uint16_t)d));
              for (uint32_t i = index; s.reached[i].parent != UINT32_MAX; i = s.reached[i].parent)
                reversed.push_back(ActionFrom(s.table.keys[s.reached[i].parent], s.reached[i].action));
              out->solution.assign(reversed.rbegin(), reversed.rend());
            }
            return;
          }
          s.Reach(Pack(q), HashOf(q), index, (uint16_t)d, sw, mv + 1);
        }
        if (s.full) return GiveUp();
      }
    }
    if (sw == maxSwaps) break;
    // The next layer: every swap worth making from every position of this one.
    long made = 0;
    for (uint32_t index : layer) {
      if ((++made & 1023) == 0 && Cancelled(options)) return GiveUp();
      Key key = s.table.keys[index];
      uint64_t hash = s.table.hashes[index];
      int moves = s.reached[index].moves;
      Pos p;
      Unpack(key, &p);
      int count = ListSwaps(p, plain, swaps);
      // All the keys first, their table places fetched ahead, then the look-ups.
      for (int k = 0; k < count; k++) {
        swapped[k] = SwapKey(key, hash, swaps[k] / 64, swaps[k] % 64, &swappedHash[k]);
        s.table.Prefetch(swappedHash[k]);
      }
      for (int k = 0; k < count; k++)
        s.Reach(swapped[k], swappedHash[k], index, (uint16_t)(SwapFlag | swaps[k]), sw + 1, moves);
      if (s.full) return GiveUp();
    }
  }
  out->states = (long)s.table.keys.size();
  out->proof = closed;
}

// ---- Can the level still be won with so many swaps? -----------------------------------

// A depth-first search with a memory of what each position was found to do:
// the most swaps with which it was seen to fail, the fewest with which it
// was seen to win.
struct WinSearch {
  PositionTable table;
  std::vector<int8_t> failsWith, winsWith;
  long work = 0, workLimit = 0, maxStates = 0;
  const SolverOptions* options = nullptr;

  void Reset(const SolverOptions& o) {
    table.Reset();
    failsWith.clear();
    winsWith.clear();
    options = &o;
    maxStates = o.maxStates;
  }

  // 1: p can be won with at most budget swaps; 0: it cannot; -1: not
  // settled within the limits.
  int CanWin(const Pos& p, int budget) {
    bool added = false;
    long index = table.Find(p, true, &added);
    if (added) {
      failsWith.push_back(-1);
      winsWith.push_back(127);
    }
    if (winsWith[index] <= budget) return 1;
    if (failsWith[index] >= budget) return 0;
    if (++work > workLimit || (long)table.keys.size() > maxStates) return -1;
    if ((work & 1023) == 0 && Cancelled(*options)) return -1;
    bool unsettled = false;
    for (int d = 0; d < 4; d++) {
      if (!CanStep(p, d)) continue;
      Pos q;
      Outcome outcome = Advance(p, d, &q);
      if (outcome == Lost) continue;
      int result = outcome == Won ? 1 : CanWin(q, budget);
      if (result == 1) {
        winsWith[index] = (int8_t)std::min<int>(winsWith[index], budget);
        return 1;
      }
      if (result < 0) unsettled = true;
    }
    if (budget > 0) {
      uint16_t swaps[2048];
      int count = ListSwaps(p, false, swaps);
      for (int k = 0; k < count; k++) {
        Pos q = p;
        std::swap(q.cell[swaps[k] / 64], q.cell[swaps[k] % 64]);
        int result = CanWin(q, budget - 1);
        if (result == 1) {
          winsWith[index] = (int8_t)std::min<int>(winsWith[index], budget);
          return 1;
        }
        if (result < 0) unsettled = true;
      }
    }
    if (unsettled) return -1;
    failsWith[index] = (int8_t)std::max<int>(failsWith[index], budget);
    return 0;
  }

  // Tries with 0, 1, 2 ... swaps up to the limit, so that a cheap win is
  // found before the search wanders among costly ones.
  int CanEverWin(const Pos& p, int maxSwaps) {
    bool unsettled = false;
    for (int budget = 0; budget <= maxSwaps; budget++) {
      int result = CanWin(p, budget);
      if (result == 1) return 1;
      if (result < 0) unsettled = true;
      if (unsettled) break;
    }
    return unsettled ? -1 : 0;
  }
};

// One question about a first action: can the level be won from q with
// budget swaps (or, ever, with up to budget)? Each question may search a
// quarter of the limit; the memory of answers is forgotten when it fills
// half of it, so that no question goes unsettled for want of room.
int Ask(WinSearch* wins, const SolverOptions& options, const Pos& q, int budget, bool ever) {
  if ((long)wins->table.keys.size() > options.maxStates / 2) wins->Reset(options);
  wins->work = 0;
  wins->workLimit = options.maxStates / 4;
  return ever ? wins->CanEverWin(q, budget) : wins->CanWin(q, budget);
}

// ---- The random walk -------------------------------------------------------------------

// The walk of a player who, at every rest, steps to a neighbour chosen at
// random: the plain walker among every step the game allows; the careful
// one only among steps that do not lose the marble there and then (onto a
// skull, a lock, a lone warp, the exit too early, or by an arrow into a
// hole), which anyone can see coming, and who never misses a step that wins
// there and then.
struct WalkSearch {
  PositionTable table;
  std::vector<double> chance;
  long limit = 0;
  bool careful = false;
  bool overflow = false;
  const SolverOptions* options = nullptr;

  double Walk(const Pos& p) {
    Key key = Pack(p);
    uint64_t hash = HashOf(p);
    long index = table.Find(key, hash, false, nullptr);
    if (index >= 0) return chance[index];
    if (overflow) return 0;
    double sum = 0;
    int count = 0;
    bool winsAtOnce = false;
    for (int d = 0; d < 4; d++) {
      if (!CanStep(p, d)) continue;
      Pos q = p;
      Outcome outcome = Step(&q, d);
      if (careful && outcome == Lost) continue;
      count++;
      if (outcome == Won)
        sum += 1, winsAtOnce = true;
      else if (outcome == Alive && !Hopeless(q))
        sum += Walk(q);
    }
    double value = careful && winsAtOnce ? 1 : count ? sum / count : 0;
    table.Find(key, hash, true, nullptr);
    chance.push_back(value);
    if ((long)chance.size() >= limit || ((chance.size() & 1023) == 0 && Cancelled(*options)))
      overflow = true;
    return value;
  }

  // The chance from p, or -1 when there were too many positions.
  double Chance(const Pos& p, bool carefully) {
    table.Reset();
    chance.clear();
    careful = carefully;
    overflow = false;
    double value = Walk(p);
    walked += (long)chance.size();
    return overflow ? -1 : value;
  }
  long walked = 0;
};

// Plays the first count actions of a line into *p: Alive when they were
// allowed and the marble lives on, Won when the last of them wins, else Lost.
Outcome PlayActions(const std::vector<SolverAction>& actions, size_t count, Pos* p) {
  for (size_t k = 0; k < count && k < actions.size(); k++) {
    const SolverAction& a = actions[k];
    int i = a.col + 8 * a.row, j = a.col2 + 8 * a.row2;
    if (a.kind == SolverSwap) {
      if (!CanSwap(*p, i, j)) return Lost;
      std::swap(p->cell[i], p->cell[j]);
      continue;
    }
    int d = a.col < a.col2 ? 0 : a.col > a.col2 ? 1 : a.row < a.row2 ? 2 : 3;
    if (!CanStep(*p, d)) return Lost;
    Outcome outcome = Step(p, d);
    if (outcome == Won) return k + 1 == count ? Won : Lost;
    if (outcome == Lost) return Lost;
  }
  return Alive;
}

// Where the walk after the swaps starts: the start with every swap of the
// line made first, when the line still plays so; else the rest after its
// last swap.
bool AfterSwaps(const Pos& start, const std::vector<SolverAction>& line, Pos* out) {
  std::vector<SolverAction> reordered;
  for (const SolverAction& a : line)
    if (a.kind == SolverSwap) reordered.push_back(a);
  size_t swaps = reordered.size();
  for (const SolverAction& a : line)
    if (a.kind == SolverMove) reordered.push_back(a);
  Pos p = start, q = start;
  if (PlayActions(reordered, swaps, &p) == Alive &&
      PlayActions(reordered, reordered.size(), &q) == Won) {
    *out = p;
    return true;
  }
  size_t last = 0;
  for (size_t k = 0; k < line.size(); k++)
    if (line[k].kind == SolverSwap) last = k + 1;
  p = start;
  if (PlayActions(line, last, &p) != Alive) return false;
  *out = p;
  return true;
}

// Processor time, which other programs on a busy machine do not stretch.
double Seconds(std::clock_t since) { return (double)(std::clock() - since) / CLOCKS_PER_SEC; }

}  // namespace

int SolverStartCell(const int cells[64]) {
  int start = -1;
  for (int i = 0; i < 64; i++)
    if (cells[i] == CellStart) start = i;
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
  Pos start;
  if (!StartPosition(cells, &start)) return false;
  ExactResult result;
  RunExact(start, *options, solution != nullptr, &result);
  stats->states = result.states;
  stats->proof = result.proof;
  stats->gaveUp = result.solvable < 0 ? -1 : 0;
  if (result.solvable != 1) return false;
  stats->swaps = result.swaps;
  stats->moves = result.moves;
  if (solution) *solution = result.solution;
  return true;
}

bool ReplaySolution(const int cells[64], const std::vector<SolverAction>& actions) {
  Pos p;
  if (!StartPosition(cells, &p) || actions.empty()) return false;
  for (size_t k = 0; k < actions.size(); k++) {
    const SolverAction& a = actions[k];
    if (a.col < 0 || a.col > 7 || a.row < 0 || a.row > 7) return false;
    if (a.kind == SolverSwap) {
      if (a.col2 < 0 || a.col2 > 7 || a.row2 < 0 || a.row2 > 7) return false;
      int i = a.col + 8 * a.row, j = a.col2 + 8 * a.row2;
      if (!CanSwap(p, i, j)) return false;
      std::swap(p.cell[i], p.cell[j]);
      continue;
    }
    int mc = p.marble % 8, mr = p.marble / 8;
    int d = -1;
    for (int k2 = 0; k2 < 4; k2++)
      if (mc + stepCol[k2] == a.col && mr + stepRow[k2] == a.row) d = k2;
    if (d < 0 || !CanStep(p, d)) return false;
    // The plain rules, without the solver's judgement of hopeless positions.
    Outcome outcome = Step(&p, d);
    if (outcome == Won) return k + 1 == actions.size();
    if (outcome == Lost) return false;
  }
  return false;
}

void MeasureLevel(const int cells[64], const SolverOptions* options, LevelFigures* f) {
  SolverOptions defaults;
  if (!options) options = &defaults;
  std::clock_t began = std::clock();
  *f = LevelFigures();
  for (int i = 0; i < 64; i++) {
    if (cells[i] < 0) continue;
    f->blocks++;
    if (cells[i] < 32) f->kinds |= (uint32_t)1 << cells[i];
  }
  f->kindCount = __builtin_popcount(f->kinds);
  Pos start;
  if (!StartPosition(cells, &start)) {
    f->solvable = 0;
    f->walkWin = f->carefulWin = 0;
    f->difficulty = DifficultyScore(*f);
    return;
  }

  ExactResult exact;
  RunExact(start, *options, true, &exact);
  f->solvable = exact.solvable;
  f->swaps = exact.swaps;
  f->actions = exact.swaps + exact.moves;
  f->proof = exact.proof;
  f->states = exact.states;

  // The first actions.
  static thread_local WinSearch wins;
  wins.Reset(*options);
  for (int d = 0; d < 4; d++) {
    if (!CanStep(start, d)) continue;
    f->firstMoves++;
    Pos q = start;
    if (Step(&q, d) == Lost) f->lethalMoves++;
    Outcome outcome = Advance(start, d, &q);
    if (outcome == Won) {
      f->keepMoves++;
      f->instantWins++;
      continue;
    }
    // A level that cannot be won cannot be won after its first move either.
    if (outcome == Lost || f->solvable == 0) {
      f->deadMoves++;
      continue;
    }
    if (f->solvable < 0) {
      f->unsettled++;
      continue;
    }
    int keeps = Ask(&wins, *options, q, f->swaps, false);
    if (keeps == 1) {
      f->keepMoves++;
      continue;
    }
    int ever = keeps < 0 ? -1 : Ask(&wins, *options, q, options->maxSwaps, true);
    if (ever == 0)
      f->deadMoves++;
    else if (ever < 0)
      f->unsettled++;
  }
  uint16_t swaps[2048];
  f->firstSwaps = ListSwaps(start, true, swaps);
  if (f->solvable == 1 && f->swaps > 0) {
    for (int k = 0; k < f->firstSwaps; k++) {
      // With one swap to spend, a first swap of two cells that no step
      // without swaps ever reads changes nothing those steps do: the level
      // stays as far from a win as it was.
      uint64_t pair = Bit(swaps[k] / 64) | Bit(swaps[k] % 64);
      if (f->swaps == 1 && !(pair & exact.firstLayerReads)) continue;
      Pos q = start;
      std::swap(q.cell[swaps[k] / 64], q.cell[swaps[k] % 64]);
      int keeps = Ask(&wins, *options, q, f->swaps - 1, false);
      if (keeps == 1)
        f->keepSwaps++;
      else if (keeps < 0)
        f->unsettled++;
    }
  } else if (f->solvable < 0) {
    f->unsettled += f->firstSwaps;
  }

  // The random walks.
  static thread_local WalkSearch walk;
  walk.walked = 0;
  walk.limit = options->maxStates;
  walk.options = options;
  f->walkWin = walk.Chance(start, false);
  f->carefulWin = walk.Chance(start, true);
  Pos after;
  if (f->solvable == 1 && f->swaps > 0 && AfterSwaps(start, exact.solution, &after))
    f->walkAfterSwaps = walk.Chance(after, true);
  f->walkPositions = walk.walked;
  f->seconds = Seconds(began);
  f->difficulty = DifficultyScore(*f);
}

double DifficultyScore(const LevelFigures& f) {
  if (f.solvable != 1) return 100;
  double score = 4.0 * f.swaps;
  // The first choice, as a careful player sees it: a step that loses at
  // once is no choice, and a step that wins at once leaves none to make.
  int choices = f.firstMoves - f.lethalMoves + (f.swaps > 0 ? f.firstSwaps : 0);
  int good = f.keepMoves + (f.swaps > 0 ? f.keepSwaps : 0);
  if (f.instantWins == 0 && good > 0 && choices > good) score += std::log2((double)choices / good);
  double walk = f.swaps > 0 ? f.walkAfterSwaps : f.carefulWin;
  const double walkCap = 12;
  if (walk < 0 || walk <= std::exp2(-walkCap))
    score += walkCap;
  else
    score += std::log2(1.0 / walk);
  if (f.actions > 0 && f.proof > f.actions) score += 1.5 * std::log10((double)f.proof / f.actions);
  return score;
}
