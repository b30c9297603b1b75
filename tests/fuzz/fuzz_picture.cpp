// libFuzzer harness: a picture on any bytes (GFX or ILBM), loaded as the
// game loads its font sheet, then every frame of it drawn at the screen's
// corners and beyond them, as sprites, bars and text, in a balloon tip and
// a requester. Nothing may overflow or reach outside a buffer; a picture
// that cannot be used says why.
#include <string>

#include "data/image.h"
#include "display/display.h"
#include "display/draw.h"
#include "display/text.h"
#include "frontend/tips.h"
#include "game/gamescene.h"
#include "fuzz_support.h"
#include "shell/actor.h"
#include "shell/input.h"
#include "shell/shell.h"
#include "support/null_display.h"

namespace {

// The text of every character the fonts may hold, with spaces to wrap at.
std::string AllCharacters() {
  std::string text;
  for (int c = 1; c < 256; c++) {
    text.push_back((char)c);
    if (c % 16 == 0) text.push_back(' ');
  }
  return text;
}

void DrawEverything(Image* image) {
  const int places[][2] = {{0, 0}, {320, 240}, {639, 479}, {-5000, -5000}, {5000, 5000}};
  // Enough frames for every sheet the game has; a larger table is drawn in
  // part (the fuzzer's inputs stay small).
  int frames = image->frameCount < 1024 ? image->frameCount : 1024;
  for (int f = -1; f <= frames; f++)
    for (const auto& p : places) {
      DrawFrame(nullptr, p[0], p[1], image, f);
      DrawFrameOpaque(nullptr, p[0], p[1], image, f);
      SpriteFrame* frame = GetSpriteFrame(image, f);
      MouseIn(p[0], p[1], frame->logicalWidth, frame->logicalHeight);
    }
  for (int f = 0; f < frames && f < 64; f++) {
    NewSpriteActor(nullptr, 100.0f, 100.0f, image, (float)f, 0);
    DrawHBar(10, 10, 300, image, f);
    DrawVBar(10, 10, 300, image, f, 1);
  }
  RunActors();
  ClearActors();

  static const std::string all = AllCharacters();
  for (int base : {0, 1, 208, 236, frames - 1}) {
    DrawString(nullptr, 0, 0, all.c_str(), image, base, 0);
    DrawString(nullptr, 600, 470, all.c_str(), image, base, -3);
    DrawStringCentred(nullptr, 320, 200, all.c_str(), image, base, 2);
    DrawStringRight(nullptr, 639, 300, all.c_str(), image, base, 0);
    DrawStringWithCaret(nullptr, 10, 400, all.c_str(), image, base, 30, base, 0);
    StringWidth(all.c_str(), image, base, 1);
    std::string wrapped = all;
    int lines = 0;
    WrapString(&wrapped[0], 200, image, base, 0, &lines);
    DrawWrappedString(nullptr, 20, 20, wrapped.c_str(), image, base, 18, 0);
  }

  // The balloon and the requester draw their text with the font sheet.
  ShowTip(320, 240, all.c_str(), 1, True);
  for (int i = 0; i < 30; i++) RunTip();
  HideTip();
  OpenRequester(200, 200, all.c_str(), nullptr);
  for (int i = 0; i < 5; i++) RunRequester();
  CloseRequester();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetUp();
  FuzzWriteInput("Graphics/Fonts.gfx", data, size);
  OpenNullDisplay();
  BeginImageReload();
  Image* image = LoadImageQor("Graphics/Fonts.gfx", 0);
  EndImageReload(True);
  if (!image || !image->pixels) {
    if (!FuzzRefusedWithMessage()) __builtin_trap();  // never drawn as nothing unsaid
  } else {
    if (errorText[0]) __builtin_trap();
    fontSheet = spriteSheet = blockSheet = image;
    DrawEverything(image);
    fontSheet = spriteSheet = blockSheet = nullptr;
  }
  // The next input starts with an empty table.
  BeginImageReload();
  EndImageReload(0);
  return 0;
}
