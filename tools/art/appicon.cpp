// The game's icon for the desktop: the marble resting on a sandstone block,
// drawn with the board's own pieces at every size a desktop asks for, and the
// same picture as a scalable SVG.
#include "appicon.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "art.h"

namespace art {

namespace {

// The sizes of the hicolor theme that desktops look up.
const int iconSizes[] = {16, 32, 48, 64, 128, 256};

// The icon is laid out in 52 units: the 48-unit block with room for its
// shadow around it.
constexpr float IconUnits = 52;
const V2 tileOrigin{2, 1.5f};
// The marble on the block (units of the block tile).
const V2 marbleAt{23, 22};
constexpr float marbleRadius = 14.5f;

float SlabShape(V2 p) { return SdBox(p, {24, 24}, {23.2f, 23.2f}, 4.5f); }

// Keeps only what lies on the block's slab: the tile's dark gap between
// cells is no part of the icon.
void CutToSlab(Canvas& c) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      V2 p{(x + 0.5f - c.ox) / c.s, (y + 0.5f - c.oy) / c.s};
      float cover = clamp01(0.5f - SlabShape(p) * c.s);
      Col& d = c.at(x, y);
      d = {d.r * cover, d.g * cover, d.b * cover, d.a * cover};
    }
}

Canvas DrawIcon(int size) {
  float scale = size / IconUnits;
  // The block, cut to its slab.
  Canvas tile = MakeCanvas(size, size);
  tile.s = scale;
  tile.ox = tileOrigin.x * scale;
  tile.oy = tileOrigin.y * scale;
  DrawBlockTile(tile, 1);
  CutToSlab(tile);
  // The marble's soft shadow, falling to the lower right as on the board.
  Fill(tile, [](V2 p) { return SdCircle(p, marbleAt + V2{2.5f, 3}, marbleRadius + 2.5f); },
       [](V2 p, float) {
         float r = len(p - (marbleAt + V2{2.5f, 3})) / (marbleRadius + 2.5f);
         return rgb(20, 12, 6, 0.55f * (1 - smooth(0.55f, 1.f, r)));
       });
  DrawMarble(tile, marbleAt, marbleRadius, 0.35f);

  // The block's own shadow under it, then the block.
  Canvas icon = MakeCanvas(size, size);
  float blur = std::max(1.f, size / 64.f);
  DropShadow(icon, tile, 0, 0, 0, (int)std::ceil(size / 96.f), blur, 0.5f);
  Paste(icon, tile, 0, 0);
  return icon;
}

bool WriteRgbaPng(const std::string& path, const Canvas& c) {
  std::vector<uint8_t> pixels((size_t)c.w * c.h * 4);
  auto byte = [](float v) { return (uint8_t)std::lround(clamp01(v) * 255); };
  for (size_t i = 0; i < c.px.size(); ++i) {
    Col p = Straight(c.px[i]);
    pixels[i * 4] = byte(p.r);
    pixels[i * 4 + 1] = byte(p.g);
    pixels[i * 4 + 2] = byte(p.b);
    pixels[i * 4 + 3] = byte(p.a);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = (png_uint_32)c.w;
  image.height = (png_uint_32)c.h;
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

std::string Hex(Col c) {
  char text[8];
  auto byte = [](float v) { return (int)std::lround(clamp01(v) * 255); };
  std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  return text;
}

// The same picture in vector form: the slab with its bevel lit from the
// upper left, and the glass marble with its ribbon and highlight.
std::string IconSvg() {
  const Col sand = pal::sand;
  char marble[64];
  std::snprintf(marble, sizeof marble, "cx=\"%g\" cy=\"%g\"", marbleAt.x + tileOrigin.x,
                marbleAt.y + tileOrigin.y);
  std::string m = marble;
  std::string r = std::to_string(marbleRadius);
  std::string svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"52\" height=\"52\" viewBox=\"0 0 52 52\">\n";
  svg += "  <defs>\n";
  svg += "    <linearGradient id=\"bevel\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">\n";
  svg += "      <stop offset=\"0\" stop-color=\"" + Hex(scale(sand, 1.35f)) + "\"/>\n";
  svg += "      <stop offset=\"1\" stop-color=\"" + Hex(scale(sand, 0.5f)) + "\"/>\n";
  svg += "    </linearGradient>\n";
  svg += "    <linearGradient id=\"face\" x1=\"0\" y1=\"0\" x2=\"0.3\" y2=\"1\">\n";
  svg += "      <stop offset=\"0\" stop-color=\"" + Hex(scale(sand, 1.05f)) + "\"/>\n";
  svg += "      <stop offset=\"1\" stop-color=\"" + Hex(scale(sand, 0.88f)) + "\"/>\n";
  svg += "    </linearGradient>\n";
  svg += "    <radialGradient id=\"shadow\">\n";
  svg += "      <stop offset=\"0.55\" stop-color=\"#140c06\" stop-opacity=\"0.55\"/>\n";
  svg += "      <stop offset=\"1\" stop-color=\"#140c06\" stop-opacity=\"0\"/>\n";
  svg += "    </radialGradient>\n";
  svg += "    <radialGradient id=\"glass\" cx=\"0.4\" cy=\"0.35\" r=\"0.7\">\n";
  svg += "      <stop offset=\"0\" stop-color=\"#5ab4f0\"/>\n";
  svg += "      <stop offset=\"0.6\" stop-color=\"#1f5fb0\"/>\n";
  svg += "      <stop offset=\"1\" stop-color=\"#0e2e66\"/>\n";
  svg += "    </radialGradient>\n";
  svg += "    <radialGradient id=\"shine\">\n";
  svg += "      <stop offset=\"0\" stop-color=\"#ffffff\" stop-opacity=\"0.95\"/>\n";
  svg += "      <stop offset=\"1\" stop-color=\"#ffffff\" stop-opacity=\"0\"/>\n";
  svg += "    </radialGradient>\n";
  svg += "    <clipPath id=\"ball\"><circle " + m + " r=\"" + r + "\"/></clipPath>\n";
  svg += "  </defs>\n";
  svg += "  <rect x=\"2.8\" y=\"3.3\" width=\"46.4\" height=\"46.4\" rx=\"4.5\" fill=\"#000000\" "
         "fill-opacity=\"0.35\"/>\n";
  svg += "  <rect x=\"2.8\" y=\"2.3\" width=\"46.4\" height=\"46.4\" rx=\"4.5\" fill=\"url(#bevel)\"/>\n";
  svg += "  <rect x=\"6.3\" y=\"5.8\" width=\"39.4\" height=\"39.4\" rx=\"2.5\" fill=\"url(#face)\"/>\n";
  char shadow[96];
  std::snprintf(shadow, sizeof shadow, "cx=\"%g\" cy=\"%g\" r=\"%g\"",
                marbleAt.x + tileOrigin.x + 2.5f, marbleAt.y + tileOrigin.y + 3, marbleRadius + 2.5f);
  svg += "  <circle " + std::string(shadow) + " fill=\"url(#shadow)\"/>\n";
  svg += "  <circle " + m + " r=\"" + std::to_string(marbleRadius + 0.9f) + "\" fill=\"#081024\"/>\n";
  svg += "  <circle " + m + " r=\"" + r + "\" fill=\"url(#glass)\"/>\n";
  // The ribbon wound inside the glass: a white core in a turquoise band.
  char ribbon[256];
  float cx = marbleAt.x + tileOrigin.x, cy = marbleAt.y + tileOrigin.y, k = marbleRadius;
  std::snprintf(ribbon, sizeof ribbon, "M %g %g C %g %g %g %g %g %g", cx - k, cy - 0.5f * k,
                cx - 0.6f * k, cy + 0.65f * k, cx + 0.4f * k, cy + 0.6f * k, cx + k, cy);
  svg += "  <g clip-path=\"url(#ball)\" fill=\"none\" stroke-linecap=\"round\">\n";
  svg += "    <path d=\"" + std::string(ribbon) + "\" stroke=\"#3cdcd2\" stroke-width=\"6\" "
         "stroke-opacity=\"0.8\"/>\n";
  svg += "    <path d=\"" + std::string(ribbon) + "\" stroke=\"#f5faff\" stroke-width=\"2.2\"/>\n";
  svg += "  </g>\n";
  char shine[96];
  std::snprintf(shine, sizeof shine, "cx=\"%g\" cy=\"%g\" rx=\"%g\" ry=\"%g\"", cx - 0.38f * k,
                cy - 0.42f * k, 0.28f * k, 0.22f * k);
  svg += "  <ellipse " + std::string(shine) + " fill=\"url(#shine)\"/>\n";
  svg += "</svg>\n";
  return svg;
}

}  // namespace

bool WriteAppIcons(const std::string& folder, const std::string& name) {
  namespace fs = std::filesystem;
  bool ok = true;
  std::error_code ec;
  for (int size : iconSizes) {
    std::string dir = folder + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    fs::create_directories(dir, ec);
    if (!WriteRgbaPng(dir + "/" + name + ".png", DrawIcon(size))) {
      std::fprintf(stderr, "vantrel-art: cannot write the %d pixel icon in %s\n", size, dir.c_str());
      ok = false;
    }
  }
  std::string dir = folder + "/scalable/apps";
  fs::create_directories(dir, ec);
  FILE* f = std::fopen((dir + "/" + name + ".svg").c_str(), "wb");
  std::string svg = IconSvg();
  if (!f || std::fwrite(svg.data(), 1, svg.size(), f) != svg.size()) ok = false;
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "vantrel-art: cannot write the icons in %s\n", folder.c_str());
  return ok;
}

}  // namespace art
