// Worlds: the world files in Worlds/, their catalogue in WorldList, and the
// readable text form that world makers write and the build compiles.
#include "data/world.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/files.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "shell/shell.h"

namespace {

constexpr int32_t TagFile = MakeTag("VNTL");
constexpr int32_t TagWorld = MakeTag("WRLD");
constexpr int32_t TagVersion = MakeTag("V1.0");
// Bytes before the name: three tags and 4096 cell codes.
constexpr size_t CellsEnd = 12 + 4 * WorldLevels * LevelCells;
// The longest world name the catalogue keeps (the file routines' limit).
constexpr size_t MaxKeptName = MaxStringBytes;
// A world file is 16405 bytes and its name; a longer name than this is
// taken for a damaged file rather than read.
constexpr long long WorldFileBytes0 = (long long)CellsEnd + 9;
constexpr long long MaxWorldFileBytes = WorldFileBytes0 + 4096;
// A save slot keeps progress for this many worlds; no more are listed.
constexpr int MaxWorlds = 64;

char* CopyText(const char* text) {
  size_t length = std::strlen(text);
  char* copy = (char*)std::malloc(length + 1);
  if (copy) std::memcpy(copy, text, length + 1);
  return copy;
}

int32_t GetLittle(const unsigned char* p) {
  return (int32_t)((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) |
                   ((uint32_t)p[3] << 24));
}

void PutLittle(std::string* out, int32_t value) {
  uint32_t v = (uint32_t)value;
  for (int i = 0; i < 4; i++) out->push_back((char)((v >> (8 * i)) & 0xFF));
}

// Reads a world file into memory once its size and tags show it to be
// one: a huge file is never read, whatever its name says. False, with the
// reason, when it cannot be opened or is no world file.
bool ReadWorldBytes(const char* path, std::vector<unsigned char>* bytes, std::string* error) {
  FileHandle file = OpenFile(path, "rb", LittleEndian);
  if (!file) {
    *error = "it cannot be opened";
    return false;
  }
  long long size = FileSize(file);
  unsigned char tags[12];
  bool tagged = ReadBlock(file, tags, 12) && GetLittle(tags) == TagFile &&
                GetLittle(tags + 4) == TagWorld && GetLittle(tags + 8) == TagVersion;
  if (!tagged) {
    *error = size < 12 ? "the file is too short to be a world file"
                       : "not a world file (its tags are not VNTL, WRLD, V1.0)";
  } else if (size < 12 || size > MaxWorldFileBytes) {
    *error = "not a world file (" + std::to_string(size) + " bytes; a world file holds " +
             std::to_string(WorldFileBytes0) + " bytes and its name)";
    tagged = false;
  }
  if (!tagged) {
    CloseFile(file);
    return false;
  }
  bytes->assign(tags, tags + 12);
  bytes->resize((size_t)size);
  size_t got = std::fread(bytes->data() + 12, 1, (size_t)size - 12, file);
  bytes->resize(12 + got);
  CloseFile(file);
  return true;
}

// Takes a world apart from the bytes of its file. Every field is filled
// only from bytes that are there: a file that ends before its gem frame
// count is refused. *trailing receives the number of bytes after it.
bool ParseWorldBytes(const std::vector<unsigned char>& bytes, World* world, std::string* name,
                     size_t* trailing, std::string* error) {
  if (bytes.size() < 12) {
    if (error) *error = "the file is too short to be a world file";
    return false;
  }
  const unsigned char* p = bytes.data();
  // The tags are stored as little-endian numbers whose high byte is the
  // first letter, so "VNTL" reads 4C 54 4E 56 on disk.
  if (GetLittle(p) != TagFile || GetLittle(p + 4) != TagWorld || GetLittle(p + 8) != TagVersion) {
    if (error) *error = "not a world file (its tags are not VNTL, WRLD, V1.0)";
    return false;
  }
  if (bytes.size() < CellsEnd + 1) {
    if (error) *error = "the file ends inside the level cells";
    return false;
  }
  size_t nameEnd = CellsEnd;
  while (nameEnd < bytes.size() && bytes[nameEnd] != 0) nameEnd++;
  if (nameEnd >= bytes.size()) {
    if (error) *error = "the file ends inside the world name";
    return false;
  }
  if (bytes.size() < nameEnd + 1 + 8) {
    if (error) *error = "the file ends before the world number and gem frame count";
    return false;
  }
  for (int i = 0; i < WorldLevels * LevelCells; i++) world->cells[i] = GetLittle(p + 12 + 4 * i);
  name->assign((const char*)p + CellsEnd, nameEnd - CellsEnd);
  world->number = GetLittle(p + nameEnd + 1);
  world->gemFrameCount = GetLittle(p + nameEnd + 5);
  if (trailing) *trailing = bytes.size() - (nameEnd + 9);
  return true;
}

// The bytes of a world file: tags, cells, name, number, gem frame count.
void WorldBytes(const World* world, std::string* out) {
  out->clear();
  out->reserve(CellsEnd + 64);
  PutLittle(out, TagFile);
  PutLittle(out, TagWorld);
  PutLittle(out, TagVersion);
  for (int i = 0; i < WorldLevels * LevelCells; i++) PutLittle(out, world->cells[i]);
  // The name as WriteString keeps it.
  if (world->name) out->append(world->name, strnlen(world->name, MaxStringBytes));
  out->push_back(0);
  PutLittle(out, world->number);
  PutLittle(out, world->gemFrameCount);
}

// Writes a world through the safe rewrite: the old file stays whole
// unless every byte of the new one reached the disk.
bool WriteWorldBytes(const World* world, const char* path) {
  if (!world || !path) return false;
  FileHandle file = OpenFileForReplace(path, LittleEndian);
  if (!file) return false;
  WriteLong(file, TagFile);
  WriteLong(file, TagWorld);
  WriteLong(file, TagVersion);
  for (int i = 0; i < WorldLevels * LevelCells; i++) WriteLong(file, world->cells[i]);
  WriteString(file, world->name ? world->name : "");
  WriteLong(file, world->number);
  WriteLong(file, world->gemFrameCount);
  return CommitReplacedFile(file, path) != 0;
}

}  // namespace

void ScanWorlds() {
  NamedList files = {0, 0, -1, nullptr};
  ListDirectory(&files, "Worlds/*.wld", 0);
  for (int i = 0; i < files.count; i++) {
    const char* name = files.entries[i].name;
    if (!name || std::strncmp(name, "<dir> ", 6) == 0) continue;
    std::string path = std::string("Worlds/") + name;
    // A save of this world killed half-way in an earlier run left its
    // temporary file.
    RemoveStaleSaves(path.c_str());
    LoadWorld(path.c_str());
  }
  Clear(&files);
}

namespace {

// A world file that cannot be used is left out, and the player is told.
void ReportUnusableWorld(const char* path, const std::string& why) {
  std::string text = std::string(path) + " is left out: " + why + ".";
  ReportProblem(text.c_str(), False);
}

}  // namespace

World* LoadWorld(const char* path) {
  if (!path) return nullptr;
  // The save slots keep progress for 64 worlds: a 65th is never listed, so
  // no world index reaches past their arrays.
  if (WorldList.count >= MaxWorlds) {
    ReportUnusableWorld(path, "the game lists no more than 64 worlds");
    return nullptr;
  }
  std::vector<unsigned char> bytes;
  std::string why;
  if (!ReadWorldBytes(path, &bytes, &why)) {
    ReportUnusableWorld(path, why);
    return nullptr;
  }
  World* world = (World*)std::calloc(1, sizeof(World));
  if (!world) return nullptr;
  std::string name;
  if (!ParseWorldBytes(bytes, world, &name, nullptr, &why)) {
    std::free(world);
    ReportUnusableWorld(path, why);
    return nullptr;
  }
  if (name.size() > MaxKeptName) name.resize(MaxKeptName);
  world->name = CopyText(name.c_str());
  world->path = CopyText(path);
  NamedEntry* entry = Add(&WorldList, "Unknown");
  if (!entry || !world->name || !world->path) {
    std::free(world->name);
    std::free(world->path);
    std::free(world);
    if (entry) Remove(&WorldList, entry);
    return nullptr;
  }
  entry->data = world;
  RenameEntry(entry, world->name);
  entry->value = world->number;
  CountLevels(world);
  return world;
}

void CountLevels(World* world) {
  if (!world) return;
  for (int level = 0; level < WorldLevels; level++) {
    bool empty = true;
    for (int i = 0; i < LevelCells && empty; i++)
      if (world->cells[level * LevelCells + i] != -1) empty = false;
    if (empty) {
      world->levelCount = level;
      return;
    }
  }
  world->levelCount = WorldLevels;
}

int SaveWorld(World* world) {
  if (!world || !world->path) return 0;
  return WriteWorldBytes(world, world->path) ? -1 : 0;
}

int FindWorldByNumber(int number) {
  for (int i = 0; i < WorldList.count; i++) {
    World* world = (World*)WorldList.entries[i].data;
    if (world && world->number == number) return i;
  }
  return -1;
}

void FreeWorlds() {
  for (int i = 0; i < WorldList.count; i++) {
    World* world = (World*)WorldList.entries[i].data;
    if (!world) continue;
    std::free(world->name);
    std::free(world->path);
    world->name = nullptr;
    world->path = nullptr;
  }
  FreeData(&WorldList);
  if (CurrentWorld) CurrentWorld = nullptr;
}

void UpdateWorldPercentages() {
  for (int i = 0; i < WorldList.count; i++) {
    World* world = (World*)WorldList.entries[i].data;
    if (!world) continue;
    int best = 0;
    if (CurrentGame && i < 64) best = CurrentGame->bestLevel[i];
    int percent = 0;
    // A world without levels shows 0% rather than dividing by nothing;
    // a stored best level beyond the world's levels shows 100%.
    if (world->levelCount > 0) {
      if (best < 0) best = 0;
      if (best > world->levelCount) best = world->levelCount;
      percent = best * 100 / world->levelCount;
    }
    // Formatted apart and cut to fit (the optimiser cannot see that the
    // percentage has at most three digits).
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", percent);
    size_t n = std::strlen(text);
    if (n >= sizeof world->percentText) n = sizeof world->percentText - 1;
    std::memcpy(world->percentText, text, n);
    world->percentText[n] = 0;
  }
}

// --- The text form --------------------------------------------------------

namespace {

// Cell symbols by code, -1 (hole) first.
const char cellSymbols[] = ".E#^v<>XS*=Wo,Bk_LcC";

bool IsSymbolLevel(const int32_t* cells) {
  for (int i = 0; i < LevelCells; i++)
    if (cells[i] < -1 || cells[i] > 18) return false;
  return true;
}

void AppendEscapedName(std::string* out, const char* name) {
  size_t start = out->size();
  for (const unsigned char* p = (const unsigned char*)name; *p; p++) {
    if (*p == '\\') {
      out->append("\\\\");
    } else if (*p < 32 || *p > 126) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", *p);
      out->append(hex);
    } else {
      out->push_back((char)*p);
    }
  }
  // A trailing space of the name would vanish in many editors: keep it
  // visible (only the name's own: the space before it belongs to the line).
  if (out->size() > start && out->back() == ' ') {
    out->pop_back();
    out->append("\\x20");
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool UnescapeName(const std::string& text, std::string* name, std::string* error) {
  name->clear();
  for (size_t i = 0; i < text.size(); i++) {
    char c = text[i];
    if (c != '\\') {
      name->push_back(c);
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '\\') {
      name->push_back('\\');
      i++;
      continue;
    }
    if (i + 3 < text.size() && text[i + 1] == 'x' && HexValue(text[i + 2]) >= 0 &&
        HexValue(text[i + 3]) >= 0) {
      int value = HexValue(text[i + 2]) * 16 + HexValue(text[i + 3]);
      if (value == 0) {
        *error = "the name holds a zero byte (\\x00)";
        return false;
      }
      name->push_back((char)value);
      i += 3;
      continue;
    }
    *error = "bad escape in the name (use \\\\ or \\xHH)";
    return false;
  }
  return true;
}

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) a++;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) b--;
  return s.substr(a, b - a);
}

bool ParseInt(const std::string& text, int32_t* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (!end || *end != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  *value = (int32_t)v;
  return true;
}

}  // namespace

char CellSymbol(int code) {
  if (code < -1 || code > 18) return '?';
  return cellSymbols[code + 1];
}

int CellFromSymbol(char symbol) {
  for (int i = 0; cellSymbols[i]; i++)
    if (cellSymbols[i] == symbol) return i - 1;
  return -2;
}

bool WorldToText(const World* world, std::string* text) {
  if (!world || !text) return false;
  std::string out;
  out.append("# Vantrel world. Cells: . hole  E exit  # floor  ^ v < > arrows  X skull\n");
  out.append("# S start  * gem  = fixed floor  W warp  o stones  , stones gone  B bomb\n");
  out.append("# k key  _ blank  L lock  c small coin  C large coin\n");
  out.append("name ");
  AppendEscapedName(&out, world->name ? world->name : "");
  out.append("\n");
  out.append("number " + std::to_string(world->number) + "\n");
  out.append("gems " + std::to_string(world->gemFrameCount) + "\n");
  // Levels after the last one holding a cell are all holes; they are left
  // out and come back as holes.
  int last = -1;
  for (int level = 0; level < WorldLevels; level++)
    for (int i = 0; i < LevelCells; i++)
      if (world->cells[level * LevelCells + i] != -1) last = level;
  for (int level = 0; level <= last; level++) {
    const int32_t* cells = world->cells + level * LevelCells;
    bool symbols = IsSymbolLevel(cells);
    out.append("\nlevel " + std::to_string(level) + (symbols ? "\n" : " raw\n"));
    for (int row = 0; row < 8; row++) {
      for (int col = 0; col < 8; col++) {
        int32_t code = cells[col + 8 * row];
        if (symbols) {
          out.push_back(CellSymbol(code));
        } else {
          if (col) out.push_back(' ');
          out.append(std::to_string(code));
        }
      }
      out.push_back('\n');
    }
  }
  *text = out;
  return true;
}

bool WorldFromText(const std::string& text, World* world, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  if (!world) {
    *error = "no world to fill";
    return false;
  }
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::vector<int32_t> cells(WorldLevels * LevelCells, -1);
  std::vector<bool> seen(WorldLevels, false);
  bool haveName = false, haveNumber = false, haveGems = false;
  std::string name;
  int32_t number = 0, gems = 0;
  auto fail = [&](size_t line, const std::string& why) {
    *error = "line " + std::to_string(line + 1) + ": " + why;
    return false;
  };
  for (size_t i = 0; i < lines.size(); i++) {
    std::string raw = lines[i];
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    size_t space = line.find(' ');
    std::string word = line.substr(0, space);
    std::string rest = space == std::string::npos ? "" : Trim(line.substr(space + 1));
    if (word == "name") {
      // The name is everything after "name ", spaces inside kept (the line
      // may be indented, and may end right after the word).
      size_t after = raw.find("name") + 4;
      std::string value = after < raw.size() ? raw.substr(after + 1) : "";
      if (!UnescapeName(value, &name, error)) return fail(i, *error);
      if (name.size() > MaxKeptName)
        return fail(i, "the name is longer than " + std::to_string(MaxKeptName) + " bytes");
      haveName = true;
    } else if (word == "number") {
      if (!ParseInt(rest, &number)) return fail(i, "the world number is not a whole number");
      haveNumber = true;
    } else if (word == "gems") {
      if (!ParseInt(rest, &gems)) return fail(i, "the gem frame count is not a whole number");
      haveGems = true;
    } else if (word == "level") {
      bool rawForm = false;
      std::string index = rest;
      size_t sp = rest.find(' ');
      if (sp != std::string::npos) {
        index = rest.substr(0, sp);
        if (Trim(rest.substr(sp + 1)) != "raw") return fail(i, "expected \"level N\" or \"level N raw\"");
        rawForm = true;
      }
      int32_t level = 0;
      if (!ParseInt(index, &level) || level < 0 || level >= WorldLevels)
        return fail(i, "the level number must lie in 0 to 63");
      if (seen[level]) return fail(i, "level " + std::to_string(level) + " is given twice");
      seen[level] = true;
      for (int row = 0; row < 8; row++) {
        size_t at = i + 1 + row;
        if (at >= lines.size()) return fail(i, "the level needs 8 rows of cells");
        std::string cellsLine = Trim(lines[at]);
        if (cellsLine.empty()) return fail(at, "the level needs 8 rows of cells");
        if (rawForm) {
          std::vector<std::string> parts;
          size_t p = 0;
          while (p < cellsLine.size()) {
            while (p < cellsLine.size() && cellsLine[p] == ' ') p++;
            size_t q = p;
            while (q < cellsLine.size() && cellsLine[q] != ' ') q++;
            if (q > p) parts.push_back(cellsLine.substr(p, q - p));
            p = q;
          }
          if (parts.size() != 8) return fail(at, "a raw row needs 8 numbers");
          for (int col = 0; col < 8; col++) {
            int32_t value;
            if (!ParseInt(parts[col], &value)) return fail(at, "\"" + parts[col] + "\" is not a number");
            cells[level * LevelCells + col + 8 * row] = value;
          }
        } else {
          if (cellsLine.size() != 8) return fail(at, "a row needs exactly 8 cell symbols");
          for (int col = 0; col < 8; col++) {
            int code = CellFromSymbol(cellsLine[col]);
            if (code == -2)
              return fail(at, std::string("unknown cell symbol '") + cellsLine[col] + "'");
            cells[level * LevelCells + col + 8 * row] = code;
          }
        }
      }
      i += 8;
    } else {
      return fail(i, "expected name, number, gems or level, not \"" + word + "\"");
    }
  }
  if (!haveName) return fail(lines.size() - 1, "the world has no name line");
  if (!haveNumber) return fail(lines.size() - 1, "the world has no number line");
  if (!haveGems) return fail(lines.size() - 1, "the world has no gems line");
  char* copy = CopyText(name.c_str());
  if (!copy) {
    *error = "out of memory";
    return false;
  }
  std::free(world->name);
  world->name = copy;
  world->number = number;
  world->gemFrameCount = gems;
  std::memcpy(world->cells, cells.data(), sizeof world->cells);
  CountLevels(world);
  return true;
}

bool WriteWorldFile(const World* world, const char* path) { return WriteWorldBytes(world, path); }

bool ReadWorldFile(const char* path, World* world, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  if (!world || !path) {
    *error = "nothing to read";
    return false;
  }
  std::vector<unsigned char> bytes;
  if (!ReadWorldBytes(path, &bytes, error)) {
    *error = std::string(path) + ": " + *error;
    return false;
  }
  std::string name;
  size_t trailing = 0;
  if (!ParseWorldBytes(bytes, world, &name, &trailing, error)) return false;
  if (trailing) {
    *error = std::to_string(trailing) + " unexpected bytes after the gem frame count";
    return false;
  }
  char* copy = CopyText(name.c_str());
  if (!copy) {
    *error = "out of memory";
    return false;
  }
  std::free(world->name);
  world->name = copy;
  CountLevels(world);
  return true;
}

bool WorldFileBytes(const World* world, std::string* bytes) {
  if (!world || !bytes) return false;
  WorldBytes(world, bytes);
  return true;
}
