// File routines over a buffered stream, with a selectable byte order.
#pragma once

#include <cstdint>
#include <cstdio>

enum ByteOrder { LittleEndian = 0, BigEndian = 1 };

extern int fileByteOrder;

typedef std::FILE* FileHandle;

FileHandle OpenFile(const char* path, const char* mode, int byteOrder);
void CloseFile(FileHandle file);
int FileExists(const char* path);
int ReadByte(FileHandle file);
int ReadWord(FileHandle file);
int32_t ReadLong(FileHandle file);
// The longest string the files hold: ReadString keeps 259 bytes of a
// longer one and WriteString writes no more.
constexpr size_t MaxStringBytes = 259;
char* ReadString(FileHandle file);  // malloc'ed; the caller frees it
int ReadBlock(FileHandle file, void* destination, int count);
void WriteLong(FileHandle file, int32_t value);
void WriteString(FileHandle file, const char* text);
// Writes the bytes as they stand; 1 when all were written (our tools'
// picture writer; the game's own files need only longs and strings).
int WriteBlock(FileHandle file, const void* source, int count);
void Skip1(FileHandle file);
void Skip2(FileHandle file);
void Skip4(FileHandle file);
void SkipBytes(FileHandle file, long count);
// True once a read went past the end of the file.
int FileEnded(FileHandle file);

// Safe rewrite of a data file: OpenFileForReplace writes to a new
// temporary file beside path; CommitReplacedFile flushes it to disk and
// renames it over path, keeping the old file when anything failed (answers
// -1 when the new file is in place, 0 otherwise; the handle is closed
// either way). CloseFile on such a handle abandons it and keeps the old
// file. FileErrorText tells what failed.
FileHandle OpenFileForReplace(const char* path, int byteOrder);
int CommitReplacedFile(FileHandle file, const char* path);
const char* FileErrorText();
// Removes what saves of path killed half-way left behind (start-up).
void RemoveStaleSaves(const char* path);
// The size of an open file in bytes (-1 when it cannot be told): readers
// check it before they read a file whole.
long long FileSize(FileHandle file);

// The four-character tag as a 32-bit value whose most significant byte is
// the first character.
constexpr int32_t MakeTag(const char (&t)[5]) {
  return (int32_t)(((uint32_t)(unsigned char)t[0] << 24) | ((uint32_t)(unsigned char)t[1] << 16) |
                   ((uint32_t)(unsigned char)t[2] << 8) | (uint32_t)(unsigned char)t[3]);
}
