// File routines over a buffered stream: 8-, 16- and 32-bit values in the
// byte order chosen when the file was opened, zero-terminated strings, raw
// blocks, skips, and the safe rewrite of data files.
#include "data/files.h"

#include <cstdlib>
#include <cstring>

#include "platform/i_system.h"

// The byte order of the file being worked on; replaced by every OpenFile.
int fileByteOrder = LittleEndian;

FileHandle OpenFile(const char* path, const char* mode, int byteOrder) {
  fileByteOrder = byteOrder;
  if (!path || !mode) return nullptr;
  return I_OpenFile(path, mode);
}

void CloseFile(FileHandle file) {
  if (!file) return;
  // A file being saved that is closed without a commit is abandoned: the
  // old file stays, the temporary goes.
  if (I_IsReplacement(file))
    I_AbandonReplacement(file);
  else
    std::fclose(file);
}

int FileExists(const char* path) {
  FileHandle file = OpenFile(path, "rb", LittleEndian);
  if (!file) return 0;
  // A folder opens on some systems; reading from it fails.
  std::fgetc(file);
  bool folder = std::ferror(file) != 0;
  std::fclose(file);
  return folder ? 0 : -1;
}

// Reads count bytes; bytes past the end of the file read as 0.
static void ReadRaw(FileHandle file, uint8_t* bytes, int count) {
  std::memset(bytes, 0, count);
  if (file) std::fread(bytes, 1, count, file);
}

int ReadByte(FileHandle file) {
  uint8_t b[1];
  ReadRaw(file, b, 1);
  return b[0];
}

int ReadWord(FileHandle file) {
  uint8_t b[2];
  ReadRaw(file, b, 2);
  if (fileByteOrder == BigEndian) return (b[0] << 8) | b[1];
  return (b[1] << 8) | b[0];
}

int32_t ReadLong(FileHandle file) {
  uint8_t b[4];
  ReadRaw(file, b, 4);
  uint32_t v;
  if (fileByteOrder == BigEndian)
    v = ((uint32_t)b[0] << 24) | ((uint32_t)b[1] << 16) | ((uint32_t)b[2] << 8) | b[3];
  else
    v = ((uint32_t)b[3] << 24) | ((uint32_t)b[2] << 16) | ((uint32_t)b[1] << 8) | b[0];
  return (int32_t)v;
}

char* ReadString(FileHandle file) {
  // At most 259 bytes before the zero; a longer text is cut there and the
  // rest of it up to its zero byte (or the end of the file) is skipped.
  char text[MaxStringBytes + 1];
  size_t length = 0;
  for (;;) {
    int c = file ? std::fgetc(file) : EOF;
    if (c == EOF || c == 0) break;
    if (length < MaxStringBytes) text[length++] = (char)c;
  }
  text[length] = 0;
  char* copy = (char*)std::malloc(length + 1);
  if (copy) std::memcpy(copy, text, length + 1);
  return copy;
}

int ReadBlock(FileHandle file, void* destination, int count) {
  if (!file || count < 0 || (count > 0 && !destination)) return 0;
  if (count == 0) return 1;
  return std::fread(destination, 1, count, file) == (size_t)count ? 1 : 0;
}

static bool WriteRaw(FileHandle file, const void* bytes, size_t count) {
  return I_WriteFile(file, bytes, count);
}

void WriteLong(FileHandle file, int32_t value) {
  uint32_t v = (uint32_t)value;
  uint8_t b[4];
  if (fileByteOrder == BigEndian) {
    b[0] = (uint8_t)(v >> 24), b[1] = (uint8_t)(v >> 16), b[2] = (uint8_t)(v >> 8), b[3] = (uint8_t)v;
  } else {
    b[0] = (uint8_t)v, b[1] = (uint8_t)(v >> 8), b[2] = (uint8_t)(v >> 16), b[3] = (uint8_t)(v >> 24);
  }
  WriteRaw(file, b, 4);
}

void WriteString(FileHandle file, const char* text) {
  if (!text) text = "";
  // Cut where ReadString cuts, so that what is read back is what was kept.
  size_t length = std::strlen(text);
  if (length > MaxStringBytes) length = MaxStringBytes;
  if (length > 0) WriteRaw(file, text, length);
  WriteRaw(file, "", 1);
}

void Skip1(FileHandle file) { SkipBytes(file, 1); }
void Skip2(FileHandle file) { SkipBytes(file, 2); }
void Skip4(FileHandle file) { SkipBytes(file, 4); }

void SkipBytes(FileHandle file, long count) {
  if (!file || count == 0) return;
  if (count > 0) {
    // Read forward so that skipping past the end sets the end condition
    // like a read would.
    char buffer[4096];
    while (count > 0) {
      size_t chunk = count < (long)sizeof buffer ? (size_t)count : sizeof buffer;
      size_t got = std::fread(buffer, 1, chunk, file);
      if (got < chunk) return;
      count -= (long)got;
    }
    return;
  }
  std::fseek(file, count, SEEK_CUR);
}

int FileEnded(FileHandle file) {
  if (!file) return -1;
  return std::feof(file) ? -1 : 0;
}

FileHandle OpenFileForReplace(const char* path, int byteOrder) {
  fileByteOrder = byteOrder;
  if (!path) return nullptr;
  return I_OpenReplacement(path);
}

int CommitReplacedFile(FileHandle file, const char* path) {
  if (!file) return 0;
  (void)path;  // the file knows where it goes
  return I_CommitReplacement(file) ? -1 : 0;
}

long long FileSize(FileHandle file) { return I_FileSize(file); }

void RemoveStaleSaves(const char* path) { I_RemoveStaleReplacements(path); }

const char* FileErrorText() { return I_FileError(); }

int WriteBlock(FileHandle file, const void* source, int count) {
  if (count < 0 || (count > 0 && !source)) return 0;
  if (count == 0) return file ? 1 : 0;
  return WriteRaw(file, source, (size_t)count) ? 1 : 0;
}
