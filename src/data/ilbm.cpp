// The ILBM picture reader (minimal bodies, being filled in).
#include "data/ilbm.h"

int TestILBM(const char*) { return 0; }
int LoadILBM(const char*, Image*) { return 0; }
int UnpackByteRun1(uint8_t*, const uint8_t*, int, int) { return 0; }
uint8_t* PlanarToChunky(const uint8_t*, int, int, int, int, int) { return nullptr; }
