// Helpers for tests that need picture files: chunk builders for GFX and
// ILBM files written byte by byte, and small file utilities.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

// A little-endian 32-bit value; a tag "ABCD" as the game stores it.
void PutLE(Bytes& out, int32_t value);
void PutTagLE(Bytes& out, const char* tag);
// A big-endian 16/32-bit value and a tag in reading order.
void PutBE16(Bytes& out, int value);
void PutBE32(Bytes& out, int32_t value);
void PutTagBE(Bytes& out, const char* tag);

// A GFX chunk: tag, size (the data's length unless given), data.
void GfxChunk(Bytes& out, const char* tag, const Bytes& data, int32_t size = -1);
Bytes GfxInfo(int width, int height, int depth, int32_t key);
// "GFX1" + the chunks given + ENDF.
Bytes GfxFile(const std::vector<Bytes>& chunks, bool endf = true);

// An ILBM chunk with its pad byte when the size is odd.
void IlbmChunk(Bytes& out, const char* tag, const Bytes& data);
Bytes IlbmHeader(int width, int height, int planes, int compression, int masking = 0);
// "FORM", size, "ILBM" and the chunks.
Bytes IlbmFile(const Bytes& chunks, const char* type = "ILBM");

void WriteFileBytes(const std::string& path, const Bytes& bytes);
Bytes ReadFileBytes(const std::string& path);
// A fresh folder under the system's temporary folder, removed by the caller.
std::string MakeTempFolder(const char* tag);
void RemoveFolder(const std::string& path);
