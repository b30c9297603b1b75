// vantrel-tool image info / to-png / from-png: looks into the game's
// pictures (GFX or ILBM) and converts them to and from PNG, with the frame
// table of sprite banks as a small text file. The pictures are read and
// written by the game's own readers and writer.
#include <png.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "canvas.h"
#include "data/files.h"
#include "data/gfx.h"
#include "data/ilbm.h"
#include "data/image.h"
#include "data/savegame.h"
#include "platform/i_system.h"
#include "shell/shell.h"

namespace {

void ImageUsage() {
  std::fprintf(stderr,
               "usage: vantrel-tool image info FILE\n"
               "       vantrel-tool image to-png FILE OUT.png [--outline] [--frames OUT.txt]\n"
               "       vantrel-tool image from-png IN.png OUT.gfx [--frames TABLE] [--key R,G,B]\n"
               "\n"
               "A frame table has one frame per line: left top width height, optionally\n"
               "followed by drawOffsetX drawOffsetY logicalWidth logicalHeight and reserved\n"
               "(without them the offsets are 0 and the logical size is the rectangle's).\n"
               "Blank lines and text after '#' are ignored.\n");
}

// A picture read through the game's readers, outside the image table.
struct Picture {
  Image image{};
  const char* format = "";
  // Owns the three blocks the readers allocate. They start as null, which free accepts, so a load
  // that stopped early is released the same way. A copy would free the same blocks twice, so pass
  // it by pointer.
  ~Picture() {
    std::free(image.pixels);
    std::free(image.palette);
    std::free(image.frames);
  }
};

// Tells the format from the file's content tests, ILBM first, and not from its name. The format
// name set here also decides in Info whether a colour key is shown.
bool LoadPicture(const char* path, Picture* picture) {
  if (!FileExists(path)) {
    std::fprintf(stderr, "vantrel-tool: cannot open '%s'\n", path);
    return false;
  }
  errorText[0] = 0;
  bool ok;
  if (TestILBM(path)) {
    picture->format = "ILBM";
    ok = LoadILBM(path, &picture->image) != 0;
  } else if (TestGFX(path)) {
    picture->format = "GFX";
    ok = LoadGFX(path, &picture->image) != 0;
  } else {
    std::fprintf(stderr, "vantrel-tool: '%s' is neither a GFX nor an ILBM picture\n", path);
    return false;
  }
  // A reader's failure has already been shown with its message.
  return ok;
}

// Writes the nine numbers in the order ReadFrames takes them, with no line end, so that Info can
// put a frame number in front and ToPng can write bare lines.
void PrintFrame(std::FILE* out, const SpriteFrame& f) {
  std::fprintf(out, "%d %d %d %d %d %d %d %d %d", f.left, f.top, f.width, f.height, f.drawOffsetX,
               f.drawOffsetY, f.logicalWidth, f.logicalHeight, f.reserved);
}

int Info(const char* path) {
  Picture picture;
  if (!LoadPicture(path, &picture)) return 1;
  const Image& im = picture.image;
  std::printf("file: %s\n", path);
  std::printf("format: %s\n", picture.format);
  std::printf("size: %d x %d\n", im.width, im.height);
  std::printf("depth: %d bits (%d bytes per pixel)\n", im.depth, im.bytesPerPixel);
  std::printf("palette: %s\n", im.palette ? "256 colours" : "none");
  // Only GFX pictures carry a key. At 24 bits it holds red in the lowest byte, so the hexadecimal
  // form reads blue, green, red; at other depths it is a single number.
  if (std::strcmp(picture.format, "GFX") != 0)
    std::printf("colour key: none\n");
  else if (im.depth == 24)
    std::printf("colour key: %d,%d,%d (0x%06X)\n", im.colourKey & 255, (im.colourKey >> 8) & 255,
                (im.colourKey >> 16) & 255, (unsigned)im.colourKey);
  else
    std::printf("colour key: index %d\n", im.colourKey);
  std::printf("frames: %d\n", im.frameCount);
  if (im.frameCount > 0) {
    std::printf("# frame: left top width height drawOffsetX drawOffsetY logicalWidth logicalHeight reserved\n");
    for (int i = 0; i < im.frameCount; i++) {
      std::printf("%d: ", i);
      PrintFrame(stdout, im.frames[i]);
      std::printf("\n");
    }
  }
  return 0;
}

// The picture as rows of red, green, blue bytes.
bool ToRgb(const Image& im, std::vector<uint8_t>* rgb) {
  size_t count = (size_t)im.width * im.height;
  rgb->assign(count * 3, 0);
  if (im.depth == 24) {
    std::memcpy(rgb->data(), im.pixels, count * 3);
    return true;
  }
  if (im.depth <= 8 && im.palette) {
    for (size_t i = 0; i < count; i++) std::memcpy(&(*rgb)[i * 3], im.palette + im.pixels[i] * 3, 3);
    return true;
  }
  std::fprintf(stderr, "vantrel-tool: pictures of %d bits cannot be converted\n", im.depth);
  return false;
}

// Reads any PNG as 8-bit RGB; pixels with alpha below half become the key
// colour when one is given.
bool ReadPng(const char* path, int* width, int* height, std::vector<uint8_t>* rgb,
             const uint8_t* key) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) {
    std::fprintf(stderr, "vantrel-tool: cannot open '%s'\n", path);
    return false;
  }
  uint8_t signature[8] = {};
  // These eight bytes are now consumed, which is why libpng is told below to skip the signature.
  if (std::fread(signature, 1, 8, file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    std::fclose(file);
    std::fprintf(stderr, "vantrel-tool: '%s' is not a PNG picture\n", path);
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Declared before the jump point: libpng's errors jump back to it.
  std::vector<uint8_t> rgba;
  std::vector<png_bytep> rows;
  // A libpng error further down returns here a second time with a nonzero value and takes this
  // branch. It also serves a failed creation, since the destroy call copes with null. The file and
  // both libpng pointers are set before this point and not reassigned on the way, so they can
  // still be released here.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    std::fprintf(stderr, "vantrel-tool: '%s' is a broken PNG picture\n", path);
    return false;
  }
  png_init_io(png, file);
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  // Must come before the pixel buffer is allocated, because the header alone decides its size. A
  // side too large for int is passed as 0 instead of turning negative in the cast.
  if (!ImageSizeAllowed((int)(w > 0x7FFFFFFF ? 0 : w), (int)(h > 0x7FFFFFFF ? 0 : h), 24)) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    std::fprintf(stderr, "vantrel-tool: '%s' is %u x %u pixels; the game takes up to %d x %d\n",
                 path, (unsigned)w, (unsigned)h, MaxImageSide, MaxImageSide);
    return false;
  }
  // Together these bring every PNG type to four bytes per pixel: palettes and low-bit greys are
  // expanded, 16-bit samples cut to 8, grey is spread to three channels, and an opaque alpha is
  // added where there is none.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  // Has to follow the conversions above, so that the row size asked for next is that of the
  // converted rows.
  png_read_update_info(png, info);
  // The row pointers below assume exactly four bytes per pixel, 400 for a row of 100. A longer row
  // would be written past its place, so a mismatch goes to the error branch.
  if (png_get_rowbytes(png, info) != (size_t)w * 4) longjmp(png_jmpbuf(png), 1);
  rgba.assign((size_t)w * h * 4, 0);
  rows.assign(h, nullptr);
  for (png_uint_32 y = 0; y < h; y++) rows[y] = &rgba[(size_t)y * w * 4];
  png_read_image(png, rows.data());
  // Reads on to the closing chunk, so a file cut off after its pixels still counts as broken.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  *width = (int)w;
  *height = (int)h;
  rgb->assign((size_t)w * h * 3, 0);
  for (size_t i = 0; i < (size_t)w * h; i++) {
    const uint8_t* p = &rgba[i * 4];
    // Alpha 127 becomes the key and 128 keeps its colour. Without a key the stored colour is kept
    // however transparent the pixel is, and alpha is dropped.
    if (key && p[3] < 128)
      std::memcpy(&(*rgb)[i * 3], key, 3);
    else
      std::memcpy(&(*rgb)[i * 3], p, 3);
  }
  return true;
}

// Reads a frame table; every frame must lie inside the picture.
bool ReadFrames(const char* path, int width, int height, std::vector<SpriteFrame>* frames) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) {
    std::fprintf(stderr, "vantrel-tool: cannot open '%s'\n", path);
    return false;
  }
  char line[1024];
  int number = 0;
  bool ok = true;
  while (ok && std::fgets(line, sizeof line, file)) {
    number++;
    // Cutting here also turns the heading line that ToPng writes into a blank one, so its tables
    // can be read back unchanged.
    if (char* hash = std::strchr(line, '#')) *hash = 0;
    // "N:" before the numbers, as `info` prints them, is allowed.
    char* text = line;
    while (std::isspace((unsigned char)*text)) text++;
    if (!*text) continue;
    if (char* colon = std::strchr(text, ':')) text = colon + 1;
    long v[9];
    int n = 0;
    char* p = text;
    // Runs once more after the ninth number to notice a tenth. With nine numbers the line ends
    // there and n stays 9; a tenth sets n to -1 before anything is stored past the array.
    while (n < 10) {
      while (std::isspace((unsigned char)*p)) p++;
      if (!*p) break;
      char* end;
      long value = std::strtol(p, &end, 10);
      // Text such as "1.5" fails on its second round, where no number starts at ".5". The limit of
      // a million also keeps the sums of position and size below within 32 bits.
      if (end == p || value < -1000000 || value > 1000000 || n == 9) {
        n = -1;
        break;
      }
      v[n++] = value;
      p = end;
    }
    if (n != 4 && n != 8 && n != 9) {
      std::fprintf(stderr, "vantrel-tool: %s:%d: a frame is 4, 8 or 9 whole numbers\n", path, number);
      ok = false;
      break;
    }
    // The short form "0 32 16 24" gets offsets 0,0 and a logical size of 16 x 24; the longer forms
    // overwrite these.
    SpriteFrame f{(int32_t)v[0], (int32_t)v[1], (int32_t)v[2], (int32_t)v[3], 0, 0,
                  (int32_t)v[2], (int32_t)v[3], 0};
    if (n >= 8) f.drawOffsetX = (int32_t)v[4], f.drawOffsetY = (int32_t)v[5],
                f.logicalWidth = (int32_t)v[6], f.logicalHeight = (int32_t)v[7];
    if (n == 9) f.reserved = (int32_t)v[8];
    // Touching the edge is allowed: in a picture 64 wide, left 48 with width 16 passes and left 49
    // does not. Empty frames pass too.
    if (f.left < 0 || f.top < 0 || f.width < 0 || f.height < 0 || f.left + f.width > width ||
        f.top + f.height > height) {
      std::fprintf(stderr, "vantrel-tool: %s:%d: frame %d,%d %dx%d lies outside the %dx%d picture\n",
                   path, number, f.left, f.top, f.width, f.height, width, height);
      ok = false;
      break;
    }
    frames->push_back(f);
  }
  std::fclose(file);
  return ok;
}

// Paints a one-pixel cyan border on the frame's own outermost pixels: a frame 16 wide at 0 colours
// columns 0 and 15. These frames come from the picture file and are not checked against its size
// here, so each point is clipped.
void Outline(std::vector<uint8_t>* rgb, int width, int height, const SpriteFrame& f) {
  auto put = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &(*rgb)[((size_t)y * width + x) * 3];
    p[0] = 0, p[1] = 255, p[2] = 255;
  };
  if (f.width <= 0 || f.height <= 0) return;
  for (int x = f.left; x < f.left + f.width; x++) put(x, f.top), put(x, f.top + f.height - 1);
  for (int y = f.top; y < f.top + f.height; y++) put(f.left, y), put(f.left + f.width - 1, y);
}

// Needs at least two arguments, which ImageCommand makes sure of. Returns 2 for wrong usage and 1
// for a failed step. An option that lacks its value counts as wrong usage.
int ToPng(int argc, char** argv) {
  const char* in = argv[0];
  const char* out = argv[1];
  bool outline = false;
  const char* framesOut = nullptr;
  for (int i = 2; i < argc; i++) {
    if (std::strcmp(argv[i], "--outline") == 0) {
      outline = true;
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      framesOut = argv[++i];
    } else {
      ImageUsage();
      return 2;
    }
  }
  Picture picture;
  if (!LoadPicture(in, &picture)) return 1;
  const Image& im = picture.image;
  std::vector<uint8_t> rgb;
  if (!ToRgb(im, &rgb)) return 1;
  if (outline)
    for (int i = 0; i < im.frameCount; i++) Outline(&rgb, im.width, im.height, im.frames[i]);
  // The picture is written before the table, so a failure with the table leaves a finished PNG
  // behind.
  if (!WritePng(out, im.width, im.height, rgb)) return 1;
  if (framesOut) {
    std::FILE* file = std::fopen(framesOut, "wb");
    if (!file) {
      std::fprintf(stderr, "vantrel-tool: cannot write '%s'\n", framesOut);
      return 1;
    }
    std::fprintf(file, "# left top width height drawOffsetX drawOffsetY logicalWidth logicalHeight reserved\n");
    for (int i = 0; i < im.frameCount; i++) {
      PrintFrame(file, im.frames[i]);
      std::fprintf(file, "\n");
    }
    // Buffered text may reach the disk only now, so this is where a full disk can show.
    if (std::fclose(file) != 0) {
      std::fprintf(stderr, "vantrel-tool: writing '%s' failed\n", framesOut);
      return 1;
    }
  }
  return 0;
}

// The extra character catches trailing text: "255,0,255" fills three fields and passes,
// "255,0,255x" fills four and fails, "255,0" only two. The key is untouched on failure.
bool ParseKey(const char* text, uint8_t key[3]) {
  int r, g, b;
  char extra;
  if (std::sscanf(text, "%d,%d,%d%c", &r, &g, &b, &extra) != 3) return false;
  if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) return false;
  key[0] = (uint8_t)r, key[1] = (uint8_t)g, key[2] = (uint8_t)b;
  return true;
}

int FromPng(int argc, char** argv) {
  const char* in = argv[0];
  const char* out = argv[1];
  const char* table = nullptr;
  uint8_t key[3] = {0, 0, 0};
  bool haveKey = false;
  for (int i = 2; i < argc; i++) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      table = argv[++i];
    } else if (std::strcmp(argv[i], "--key") == 0 && i + 1 < argc) {
      if (!ParseKey(argv[++i], key)) {
        std::fprintf(stderr, "vantrel-tool: --key takes R,G,B with values 0 to 255\n");
        return 2;
      }
      haveKey = true;
    } else {
      ImageUsage();
      return 2;
    }
  }
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // Without --key no pixel is replaced, though black is still stored as the picture's key below.
  if (!ReadPng(in, &width, &height, &rgb, haveKey ? key : nullptr)) return 1;
  std::vector<SpriteFrame> frames;
  if (table && !ReadFrames(table, width, height, &frames)) return 1;
  // Red goes lowest, as Info unpacks it: 255,0,128 becomes 0x8000FF.
  int32_t colourKey = key[0] | (key[1] << 8) | (key[2] << 16);
  if (!SaveGFX(out, width, height, 24, colourKey, rgb.data(), nullptr, (int)frames.size(),
               frames.data())) {
    std::fprintf(stderr, "vantrel-tool: writing '%s' failed\n", out);
    return 1;
  }
  return 0;
}

}  // namespace

// Expects the arguments from the subcommand on, as main passes them, and returns the program's
// exit status.
int ImageCommand(int argc, char** argv) {
  // Messages of the game's readers go to standard error, and the tool has
  // no save file for the shut-down path of a reader's fatal error to write.
  I_SelectBackend(PlatformNull);
  gamesFilePath = nullptr;
  if (argc >= 2 && std::strcmp(argv[0], "info") == 0 && argc == 2) return Info(argv[1]);
  // Dropping the subcommand leaves input and output as the first two arguments, which both
  // converters index without looking at the count.
  if (argc >= 3 && std::strcmp(argv[0], "to-png") == 0) return ToPng(argc - 1, argv + 1);
  if (argc >= 3 && std::strcmp(argv[0], "from-png") == 0) return FromPng(argc - 1, argv + 1);
  ImageUsage();
  return 2;
}
