// IFF ILBM pictures: BMHD, CMAP and BODY, ByteRun1, interleaved planes.
#pragma once

#include <cstdint>

struct Image;

int TestILBM(const char* path);
int LoadILBM(const char* path, Image* image);
// Answers the source bytes used; never reads past sourceLength.
int UnpackByteRun1(uint8_t* destination, const uint8_t* source, int length, int sourceLength);
uint8_t* PlanarToChunky(const uint8_t* data, int rowPixels, int planes, int interleaved, int width,
                        int height);
