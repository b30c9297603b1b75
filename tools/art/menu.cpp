// Graphics/Progress.gfx: the menu's panels, buttons, highlights, scroll
// thumbs and tabs. Each column of panels is drawn whole and then cut into
// the pieces the menu places, so the pieces meet without a seam.
#include <cmath>

#include "art.h"

namespace art {

namespace {

const Col backdrop = rgb(12, 22, 24);

float RoundRect(V2 p, float x, float y, float w, float h, float r) {
  return SdBox(p, {x + w / 2, y + h / 2}, {w / 2, h / 2}, r);
}

template <class Shape>
void PanelPlate(Canvas& c, Shape shape) {
  Fill(c, shape, [shape](V2 p, float d) {
    float n = Fbm(p.x * 0.04f, p.y * 0.04f, 93, 3);
    Col body = mix(pal::panel, pal::panelDeep, clamp01(0.3f + 0.4f * n));
    float light = BevelLight(shape, p, 3.f, 1.5f);
    Col rim = scale(pal::rim, 0.45f + 0.55f * light);
    Col col = mix(body, rim, smooth(-3.2f, -2.2f, d));
    // The outermost pixel is dark, to part the panel from the sky.
    return mix(col, pal::ink, smooth(-1.4f, -0.6f, d));
  });
}

// A recessed well (list or scroll trough): dark inside, a dark upper rim and
// a light lower rim. x0..x1, y0..y1 are its outer pixels, inclusive.
void Well(Canvas& c, int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      if (x < 0 || y < 0 || x >= c.w || y >= c.h) continue;
      Col col;
      bool outer = x == x0 || x == x1 || y == y0 || y == y1;
      bool inner = x == x0 + 1 || x == x1 - 1 || y == y0 + 1 || y == y1 - 1;
      if (outer) {
        col = (x == x1 || y == y1) ? scale(pal::rim, 0.85f) : pal::ink;
      } else if (inner) {
        col = (x == x1 - 1 || y == y1 - 1) ? scale(pal::rim, 0.45f) : rgb(2, 8, 8);
      } else {
        float t = (float)(y - y0) / std::max(1, y1 - y0);
        float top = clamp01(1 - (y - y0 - 2) / 5.f) * 0.4f;
        col = scale(mix(pal::well, rgb(12, 32, 28), t), 1 - top);
      }
      c.at(x, y) = {col.r, col.g, col.b, 1};
    }
}

// The small buttons of the game panel, at rest or lit.
Canvas IconButton(int kind, bool lit, int w, int h) {
  Canvas c = MakeCanvas(w, h);
  auto shape = [w, h](V2 p) { return RoundRect(p, 0.5f, 0.5f, w - 1.f, h - 1.f, 2.5f); };
  Col base = kind == 0 ? rgb(50, 140, 80) : (kind == 1 ? rgb(160, 60, 50) : rgb(150, 56, 48));
  if (lit) base = kind == 0 ? rgb(110, 230, 140) : rgb(255, 120, 90);
  Fill(c, shape, [shape, base, h](V2 p, float d) {
    float light = BevelLight(shape, p, 2.f, 1.4f);
    Col col = scale(mix(base, scale(base, 0.7f), p.y / h), 0.6f + 0.45f * light);
    return mix(col, pal::ink, smooth(-1.2f, -0.5f, d));
  });
  float cx = w / 2.f, cy = h / 2.f;
  Col sym = lit ? rgb(255, 255, 255) : rgb(230, 240, 230);
  if (kind == 0) {
    FillSolid(c, [cx, cy](V2 p) { return Union(SdBox(p, {cx, cy}, {3, 0.9f}), SdBox(p, {cx, cy}, {0.9f, 3})); }, sym);
  } else if (kind == 1) {
    FillSolid(c, [cx, cy](V2 p) { return SdBox(p, {cx, cy}, {3, 0.9f}); }, sym);
  } else {
    FillSolid(c, [cx, cy](V2 p) {
      return Union(SdSegment(p, {cx - 2, cy - 2}, {cx + 2, cy + 2}, 0.7f),
                   SdSegment(p, {cx - 2, cy + 2}, {cx + 2, cy - 2}, 0.7f));
    }, sym);
  }
  return c;
}

// Left column: the header (39 rows), the list body (138) and the foot (21).
// The list well runs from the header's last rows into the body.
const int LeftWellX0 = 15, LeftWellX1 = 248, WellTop = 37, LeftWellBottom = 39 + 133;
const int TroughX0 = 251, TroughX1 = 266;

Canvas LeftColumn(bool tabs) {
  Canvas c = MakeCanvas(LeftPanelWidth, 198);
  auto shape = [](V2 p) { return RoundRect(p, 0, 0, LeftPanelWidth, 198, 10); };
  PanelPlate(c, shape);
  Well(c, LeftWellX0, WellTop, LeftWellX1, LeftWellBottom);
  Well(c, TroughX0, WellTop, TroughX1, LeftWellBottom);
  if (!tabs) {
    // The game panel's buttons: new, delete, exit.
    Paste(c, IconButton(0, false, NewGameRect.w, NewGameRect.h), NewGameRect.x - LeftPanelX,
          NewGameRect.y - 82);
    Paste(c, IconButton(1, false, DeleteGameRect.w, DeleteGameRect.h),
          DeleteGameRect.x - LeftPanelX, DeleteGameRect.y - 82);
    Paste(c, IconButton(2, false, ExitRect.w, ExitRect.h), ExitRect.x - LeftPanelX,
          ExitRect.y - 82);
  } else {
    // A rail the tabs stand on.
    for (int x = LeftWellX0; x <= TroughX1; ++x)
      for (int y = 14; y < WellTop; ++y) {
        float k = (y - 14) / 22.f;
        Col col = mix(pal::panelDeep, scale(pal::panelDeep, 0.7f), k);
        c.at(x, y) = {col.r, col.g, col.b, 1};
      }
  }
  return c;
}

// Right column: top (18 rows), body (404), foot (14).
Canvas RightColumn() {
  Canvas c = MakeCanvas(RightPanelWidth, 436);
  auto shape = [](V2 p) { return RoundRect(p, 0, 0, RightPanelWidth, 436, 10); };
  PanelPlate(c, shape);
  const int ox = RightPanelX, oy = 16;
  for (int i = 2; i < 4; ++i) {
    const ListPlace& l = menuLists[i];
    Well(c, l.rows.x - ox - 3, l.rows.y - oy - 3, l.rows.x + l.rows.w - ox + 2,
         l.rows.y + l.rows.h - oy + 2);
    Well(c, l.thumbX - ox - 3, l.rows.y - oy - 3, l.thumbX + ThumbWidth - ox + 2,
         l.rows.y + l.rows.h - oy + 2);
  }
  return c;
}

Canvas TitlePlate() {
  Canvas c = MakeCanvas(266, 61);
  auto shape = [](V2 p) { return RoundRect(p, 0, 0, 266, 61, 12); };
  PanelPlate(c, shape);
  Fill(c, [](V2 p) { return SdCircle(p, {31, 30.5f}, 23); }, [](V2 p, float) {
    V2 d = (p - V2{31, 30.5f}) * (1 / 23.f);
    return mix(pal::goldDeep, pal::goldLight, clamp01(0.5f - 0.45f * d.x - 0.55f * d.y));
  });
  Fill(c, [](V2 p) { return SdCircle(p, {31, 30.5f}, 20); },
       [](V2, float) { return pal::well; });
  DrawMarble(c, {31, 30.5f}, 16.5f, 0.9f);
  DrawLogoText(c, FontPath("DejaVuSans-Bold.ttf"), 26, "VANTREL", 148, 1, pal::goldLight,
               pal::goldDeep, 1.6f);
  // A thin gold rule above the version line.
  Fill(c, [](V2 p) { return SdSegment(p, {62, 30.5f}, {256, 30.5f}, 0.5f); },
       [](V2 p, float) { return alpha(pal::gold, 0.35f + 0.5f * clamp01((p.x - 62) / 120)); });
  return c;
}

Canvas StartButton(bool lit) {
  Canvas c = MakeCanvas(40, 22);
  auto shape = [](V2 p) { return RoundRect(p, 0.5f, 0.5f, 39, 21, 9); };
  Fill(c, shape, [shape, lit](V2 p, float d) {
    float light = BevelLight(shape, p, 3.f, 1.4f);
    Col body = lit ? mix(rgb(130, 250, 150), rgb(40, 160, 80), p.y / 22)
                   : mix(rgb(70, 180, 100), rgb(24, 96, 52), p.y / 22);
    Col rim = scale(pal::rim, 0.5f + 0.5f * light);
    Col col = mix(body, rim, smooth(-2.5f, -1.5f, d));
    return mix(col, pal::ink, smooth(-1.2f, -0.5f, d));
  });
  V2 tri[3] = {{15, 5.5f}, {27, 11}, {15, 16.5f}};
  Fill(c, [tri](V2 p) { return SdPolygon(p, tri, 3) - 0.8f; }, [](V2, float) { return pal::ink; });
  Fill(c, [tri](V2 p) { return SdPolygon(p, tri, 3); }, [lit](V2 p, float) {
    return lit ? rgb(255, 255, 255) : mix(rgb(240, 250, 240), rgb(190, 220, 200), p.y / 22);
  });
  return c;
}

// The scroll thumb drawn whole (16 rows) and cut into top, middle, bottom.
Canvas Thumb(bool lit) {
  Canvas c = MakeCanvas(ThumbWidth, ThumbCapHeight * 2 + ThumbMiddleHeight);
  auto shape = [](V2 p) { return RoundRect(p, 0.5f, 0.5f, ThumbWidth - 1.f, 15, 4); };
  Col base = lit ? rgb(150, 255, 180) : rgb(120, 170, 150);
  Fill(c, shape, [base](V2 p, float d) {
    // Shading across only, so the middle repeats without a seam.
    float k = (p.x - 0.5f) / (ThumbWidth - 1.f);
    float light = 1.15f - 0.6f * std::fabs(k - 0.35f);
    Col col = scale(base, light);
    return mix(col, pal::ink, smooth(-1.2f, -0.5f, d));
  });
  return c;
}

// A tab drawn whole (left cap, one middle, right cap) and cut in three. Its
// last two rows lie on the well's top edge: the selected tab opens into the
// well there, the others keep the edge.
Canvas Tab(bool selected) {
  constexpr int w = TabLeftWidth + TabMiddleWidth + TabRightWidth, h = TabHeight;
  Canvas c = MakeCanvas(w, h);
  auto shape = [](V2 p) {
    // Slanted sides: the left leans 3 pixels, the right 6.
    V2 pts[4] = {{0.5f, (float)h + 2}, {3.5f, 0.5f}, {w - 6.5f, 0.5f}, {w - 0.5f, (float)h + 2}};
    return SdPolygon(p, pts, 4);
  };
  Fill(c, shape, [selected](V2 p, float d) {
    float k = clamp01(p.y / (h - 2));
    bool edge = p.y >= h - 2;
    Col body = selected ? mix(rgb(40, 84, 72), pal::well, k * k)
                        : mix(rgb(30, 52, 48), rgb(16, 32, 30), k);
    if (edge) return selected ? pal::well : (p.y < h - 1 ? pal::ink : rgb(2, 8, 8));
    Col rim = selected ? pal::rim : scale(pal::rim, 0.55f);
    Col col = mix(body, rim, smooth(-1.8f, -1.0f, d));
    return mix(col, pal::ink, smooth(-0.8f, -0.2f, d));
  });
  return c;
}

Frame Piece(const Canvas& c, int x, int y, int w, int h, bool opaque) {
  Canvas part = Crop(c, x, y, w, h);
  return opaque ? ToOpaque(part, pal::night) : ToKeyed(part, backdrop);
}

}  // namespace

Sheet MakeProgress() {
  Sheet s;
  s.name = "Progress";
  s.frames.resize(ProgressFrames, EmptyFrame());
  for (int f = 0; f < PointerFrames; ++f) s.frames[f] = ToKeyed(PointerFrame(f), rgb(20, 24, 28));
  Canvas games = LeftColumn(false), help = LeftColumn(true);
  s.frames[MenuLeftHeadFrame] = Piece(games, 0, 0, LeftPanelWidth, 39, false);
  s.frames[MenuLeftBodyFrame] = Piece(games, 0, 39, LeftPanelWidth, 138, true);
  s.frames[MenuLeftFootFrame] = Piece(games, 0, 177, LeftPanelWidth, 21, false);
  s.frames[MenuTabHeadFrame] = Piece(help, 0, 0, LeftPanelWidth, 39, false);
  Canvas right = RightColumn();
  s.frames[MenuRightTopFrame] = Piece(right, 0, 0, RightPanelWidth, 18, false);
  s.frames[MenuRightBodyFrame] = Piece(right, 0, 18, RightPanelWidth, 404, true);
  s.frames[MenuRightFootFrame] = Piece(right, 0, 422, RightPanelWidth, 14, false);
  s.frames[StartFrame] = ToKeyed(StartButton(false), backdrop);
  s.frames[StartLitFrame] = ToKeyed(StartButton(true), backdrop);
  for (int lit = 0; lit < 2; ++lit) {
    Canvas t = Thumb(lit);
    int f = lit ? ThumbLitFrame : ThumbFrame;
    s.frames[f] = Piece(t, 0, 0, ThumbWidth, ThumbCapHeight, false);
    s.frames[f + 1] = Piece(t, 0, ThumbCapHeight, ThumbWidth, ThumbMiddleHeight, false);
    s.frames[f + 2] = Piece(t, 0, ThumbCapHeight + ThumbMiddleHeight, ThumbWidth, ThumbCapHeight, false);
  }
  s.frames[TitlePlateFrame] = ToKeyed(TitlePlate(), backdrop);
  s.frames[NewGameLitFrame] = ToKeyed(IconButton(0, true, 11, 14), backdrop);
  s.frames[DeleteGameLitFrame] = ToKeyed(IconButton(1, true, 11, 14), backdrop);
  s.frames[ExitLitFrame] = ToKeyed(IconButton(2, true, 9, 9), backdrop);
  for (int sel = 0; sel < 2; ++sel) {
    Canvas t = Tab(sel == 0);
    int f = sel == 0 ? TabFrame : TabUnselectedFrame;
    s.frames[f] = Piece(t, 0, 0, TabLeftWidth, TabHeight, false);
    s.frames[f + 1] = Piece(t, TabLeftWidth, 0, TabMiddleWidth, TabHeight, false);
    s.frames[f + 2] = Piece(t, TabLeftWidth + TabMiddleWidth, 0, TabRightWidth, TabHeight, false);
  }
  return s;
}

}  // namespace art
