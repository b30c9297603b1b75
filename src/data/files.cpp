// File routines (minimal bodies, being filled in).
#include "data/files.h"

int fileByteOrder = LittleEndian;
long fileWriteFailAfter = -1;

FileHandle OpenFile(const char*, const char*, int) { return nullptr; }
void CloseFile(FileHandle) {}
int FileExists(const char*) { return 0; }
int ReadByte(FileHandle) { return 0; }
int ReadWord(FileHandle) { return 0; }
int32_t ReadLong(FileHandle) { return 0; }
char* ReadString(FileHandle) { return nullptr; }
int ReadBlock(FileHandle, void*, int) { return 0; }
void WriteLong(FileHandle, int32_t) {}
void WriteString(FileHandle, const char*) {}
void Skip1(FileHandle) {}
void Skip2(FileHandle) {}
void Skip4(FileHandle) {}
void SkipBytes(FileHandle, long) {}
int FileEnded(FileHandle) { return 0; }
FileHandle OpenFileForReplace(const char*, int) { return nullptr; }
int CommitReplacedFile(FileHandle, const char*) { return 0; }
