// qtk-glyphs: draws the on/off button's glyph strips and writes them as 24-bit BMP files.
//
//   qtk-glyphs OUTDIR
//
// Each strip holds four cells in a 2 x 2 grid: on (left) and off (right), enabled (top)
// and disabled (bottom). Pictures are drawn from a few analytic shapes with 4 x 4
// supersampling in plain integer and double arithmetic, so every run on every machine
// writes the same bytes. Where a strip is keyed, pixels no shape touches get the key
// colour; partly covered edge pixels blend against a neutral grey, never against the key.
// Disabled cells are the enabled picture in muted greys.
//
// Every strip is drawn three times: NAME.bmp with the cells' own size, NAME@2x.bmp and
// NAME@3x.bmp with two and three device pixels to each of their pixels, for screens of
// those device pixel ratios. The shapes are the same, sampled at the finer grid.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

using Rgb = std::uint32_t;  // 0xRRGGBB

constexpr Rgb kKey = 0xEBBEEB;
constexpr Rgb kNeutral = 0xC8C8C8;  // what edges blend against where a strip is keyed
constexpr int kSub = 4;              // subsamples per pixel along each axis

struct Pt {
  double x, y;
};

// A shape: whether a point (cell coordinates, pixel centres at +0.5) is inside.
using Inside = std::function<bool(double, double)>;

struct Layer {
  Inside inside;
  Rgb colour;
};

// ---- shapes --------------------------------------------------------------------------

Inside Box(double l, double t, double r, double b) {
  return [=](double x, double y) { return x >= l && x < r && y >= t && y < b; };
}

Inside Disc(double cx, double cy, double r) {
  return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Inside Ring(double cx, double cy, double outer, double inner) {
  return [=](double x, double y) {
    const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d <= outer * outer && d > inner * inner;
  };
}

Inside RoundBox(double l, double t, double r, double b, double radius) {
  return [=](double x, double y) {
    if (x < l || x >= r || y < t || y >= b) return false;
    const double cx = std::clamp(x, l + radius, r - radius), cy = std::clamp(y, t + radius, b - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
  };
}

// A stroke of width `w` from a to b with round ends.
Inside Stroke(Pt a, Pt b, double w) {
  return [=](double x, double y) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double px = a.x + t * dx - x, py = a.y + t * dy - y;
    return px * px + py * py <= w * w / 4;
  };
}

// Even-odd fill of a closed polygon.
Inside Poly(std::vector<Pt> pts) {
  return [pts = std::move(pts)](double x, double y) {
    bool in = false;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const Pt a = pts[i], b = pts[j];
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
  };
}

// The polygon and everything within `by` of its edges: an outline around it.
Inside Grown(std::vector<Pt> pts, double by) {
  std::vector<Inside> edges;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
    edges.push_back(Stroke(pts[j], pts[i], 2 * by));
  return [poly = Poly(std::move(pts)), edges](double x, double y) {
    return poly(x, y) || std::any_of(edges.begin(), edges.end(), [&](const Inside& e) { return e(x, y); });
  };
}

// A part of `shape` where `keep` also holds.
Inside Cut(Inside shape, Inside keep) {
  return [=](double x, double y) { return shape(x, y) && keep(x, y); };
}

// Capital letters and digits of a small pixel font: width, then rows top first with the
// left column in the highest of `width` bits. The 2 is four wide for its round top; with a
// flat top it reads as a Z.
struct Glyph {
  char ch;
  int width;
  int rows[5];
};
constexpr Glyph kFont[] = {
    {'O', 4, {6, 9, 9, 9, 6}}, {'N', 4, {9, 13, 11, 9, 9}}, {'F', 3, {7, 4, 6, 4, 4}}, {'U', 4, {9, 9, 9, 9, 6}},
    {'1', 3, {2, 6, 2, 2, 7}}, {'2', 4, {6, 9, 2, 4, 15}},  {'3', 3, {6, 1, 2, 1, 6}}, {'4', 3, {5, 5, 7, 1, 1}},
    {'5', 3, {7, 4, 6, 1, 6}},
};

const Glyph* GlyphOf(char ch) {
  for (const Glyph& g : kFont)
    if (g.ch == ch) return &g;
  return nullptr;
}

// `text` with its top-left corner at (x, y), each font pixel `scale` pixels square, one
// font pixel between letters.
Inside Text(const std::string& text, int x, int y, int scale) {
  std::vector<Inside> dots;
  int left = x;
  for (char ch : text) {
    const Glyph* g = GlyphOf(ch);
    if (!g) continue;
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < g->width; ++col)
        if (g->rows[row] >> (g->width - 1 - col) & 1)
          dots.push_back(Box(left + col * scale, y + row * scale, left + (col + 1) * scale, y + (row + 1) * scale));
    left += (g->width + 1) * scale;
  }
  return [dots](double px, double py) {
    return std::any_of(dots.begin(), dots.end(), [&](const Inside& d) { return d(px, py); });
  };
}

int TextWidth(const std::string& text, int scale) {
  int w = -1;
  for (char ch : text)
    if (const Glyph* g = GlyphOf(ch)) w += g->width + 1;
  return std::max(w, 0) * scale;
}
// ---- cells and strips ----------------------------------------------------------------

struct Cell {
  int w, h;
  std::vector<Rgb> px;
  Rgb& at(int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; }
};

// Renders `layers` (later ones on top) into a w x h cell, `scale` device pixels to each of
// its pixels. Pixels no layer touches become the key where `keyed`; partly covered pixels
// blend the layers' colours with `backdrop`.
Cell Render(int w, int h, int scale, const std::vector<Layer>& layers, bool keyed, Rgb backdrop) {
  w *= scale;
  h *= scale;
  Cell c{w, h, std::vector<Rgb>(static_cast<std::size_t>(w) * h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int r = 0, g = 0, b = 0, hits = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          const double px = (x + (sx + 0.5) / kSub) / scale, py = (y + (sy + 0.5) / kSub) / scale;
          Rgb colour = backdrop;
          for (auto it = layers.rbegin(); it != layers.rend(); ++it)
            if (it->inside(px, py)) {
              colour = it->colour;
              ++hits;
              break;
            }
          r += colour >> 16 & 0xFF;
          g += colour >> 8 & 0xFF;
          b += colour & 0xFF;
        }
      constexpr int n = kSub * kSub;
      Rgb out = static_cast<Rgb>((r + n / 2) / n << 16 | (g + n / 2) / n << 8 | (b + n / 2) / n);
      if (keyed && hits == 0) out = kKey;
      // A blend may land on the key by chance; it must stay visible.
      else if (out == kKey) out ^= 1;
      c.at(x, y) = out;
    }
  return c;
}

// The picture in muted greys: brightness squeezed into 96..224, the key kept.
Cell Disabled(const Cell& enabled) {
  Cell c = enabled;
  for (Rgb& p : c.px) {
    if (p == kKey) continue;
    const int lum = (299 * static_cast<int>(p >> 16 & 0xFF) + 587 * static_cast<int>(p >> 8 & 0xFF) +
                     114 * static_cast<int>(p & 0xFF) + 500) / 1000;
    const int grey = 96 + lum * 128 / 255;
    p = static_cast<Rgb>(grey << 16 | grey << 8 | grey);
  }
  return c;
}

struct Strip {
  std::string name;
  int w, h;  // cell size
  bool keyed;
  Rgb backdrop;  // blend colour, and the ground of unkeyed cells
  std::function<std::vector<Layer>(bool on)> draw;
};

void Blit(std::vector<Rgb>& out, int stride, const Cell& c, int left, int top) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) out[static_cast<std::size_t>(top + y) * stride + left + x] = c.px[static_cast<std::size_t>(y) * c.w + x];
}

void Put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8 & 0xFF);
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// An uncompressed bottom-up 24-bit BMP with a 40-byte info header.
std::string Bmp(const std::vector<Rgb>& px, int w, int h) {
  const std::uint32_t stride = (static_cast<std::uint32_t>(w) * 3 + 3) / 4 * 4;
  const std::uint32_t size = stride * static_cast<std::uint32_t>(h);
  std::string s = "BM";
  Put32(s, 54 + size);
  Put32(s, 0);
  Put32(s, 54);
  Put32(s, 40);
  Put32(s, static_cast<std::uint32_t>(w));
  Put32(s, static_cast<std::uint32_t>(h));
  Put16(s, 1);
  Put16(s, 24);
  Put32(s, 0);
  Put32(s, size);
  Put32(s, 2835);  // 72 dpi
  Put32(s, 2835);
  Put32(s, 0);
  Put32(s, 0);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const Rgb p = px[static_cast<std::size_t>(y) * w + x];
      s += static_cast<char>(p & 0xFF);
      s += static_cast<char>(p >> 8 & 0xFF);
      s += static_cast<char>(p >> 16 & 0xFF);
    }
    s.append(stride - static_cast<std::uint32_t>(w) * 3, '\0');
  }
  return s;
}

std::string StripBmp(const Strip& s, int scale) {
  const Cell on = Render(s.w, s.h, scale, s.draw(true), s.keyed, s.backdrop);
  const Cell off = Render(s.w, s.h, scale, s.draw(false), s.keyed, s.backdrop);
  std::vector<Rgb> px(static_cast<std::size_t>(on.w) * 2 * on.h * 2);
  Blit(px, on.w * 2, on, 0, 0);
  Blit(px, on.w * 2, off, on.w, 0);
  Blit(px, on.w * 2, Disabled(on), 0, on.h);
  Blit(px, on.w * 2, Disabled(off), on.w, on.h);
  return Bmp(px, on.w * 2, on.h * 2);
}

// ---- the pictures --------------------------------------------------------------------

constexpr Rgb kWhite = 0xFFFFFF, kBlack = 0x000000, kFace = 0xD4D0C8, kShadow = 0x808080, kDark = 0x404040;
constexpr Rgb kGreen = 0x20C020, kRed = 0xE02020, kBlue = 0x2060D0;

// A raised or sunken bevel of two pixels around l, t, r, b (exclusive), face inside.
void Bevel(std::vector<Layer>& L, int l, int t, int r, int b, bool raised, Rgb face) {
  const Rgb outerLit = raised ? kWhite : kShadow, outerDark = raised ? kDark : kWhite;
  const Rgb innerLit = raised ? 0xE8E8E8 : kDark, innerDark = raised ? kShadow : 0xE8E8E8;
  L.push_back({Box(l, t, r, b), outerDark});
  L.push_back({Box(l, t, r - 1, b - 1), outerLit});
  L.push_back({Box(l + 1, t + 1, r - 1, b - 1), innerDark});
  L.push_back({Box(l + 1, t + 1, r - 2, b - 2), innerLit});
  L.push_back({Box(l + 2, t + 2, r - 2, b - 2), face});
}

std::vector<Layer> CheckBox(bool on) {
  std::vector<Layer> L;
  Bevel(L, 1, 1, 15, 15, false, kWhite);
  if (on) {
    L.push_back({Stroke({4.5, 8}, {6.8, 10.8}, 2.2), kBlack});
    L.push_back({Stroke({6.8, 10.8}, {11.5, 4.8}, 2.2), kBlack});
  }
  return L;
}

// A round well: a light outer rim that shows on dark parents and a dark ring that shows on
// light ones, each all the way round and only shaded (darker to the upper left), around a
// white well with the dot. The ring is wider than a pixel, so that it stays dark where it
// crosses the pixel grid at a slant.
std::vector<Layer> RadioBut(bool on) {
  constexpr double c = 7;
  const auto lowerRight = [](double x, double y) { return x + y > 2 * c; };
  std::vector<Layer> L{{Disc(c, c, 7), 0x9C9C9C},
                       {Cut(Disc(c, c, 7), lowerRight), 0xF0F0F0},
                       {Disc(c, c, 6), 0x383838},
                       {Cut(Disc(c, c, 6), lowerRight), 0x5C5C5C},
                       {Disc(c, c, 4.6), kWhite}};
  if (on) L.push_back({Disc(c, c, 2), kBlack});
  return L;
}

// A slide switch along the long side of w x h: the knob covers one half, the word the other.
std::vector<Layer> Slide(bool on, int w, int h, bool vertical) {
  std::vector<Layer> L;
  Bevel(L, 0, 0, w, h, false, 0x505050);
  const int len = vertical ? h : w;
  const int half = (len - 4) / 2;
  // On: the word ON at the far end (below / right), knob at the near end; off: mirrored.
  const int knobAt = on ? 2 : 2 + half, wordAt = on ? 2 + half : 2;
  if (vertical)
    Bevel(L, 2, knobAt, w - 2, knobAt + half, true, kFace);
  else
    Bevel(L, knobAt, 2, knobAt + half, h - 2, true, kFace);
  const std::string word = on ? "ON" : "OFF";
  const int tw = TextWidth(word, 1);
  const Rgb ink = on ? 0x40FF40 : 0xFFB0B0;
  if (vertical)
    L.push_back({Text(word, (w - tw) / 2, wordAt + (half - 5) / 2, 1), ink});
  else
    L.push_back({Text(word, wordAt + (half - tw) / 2, (h - 5) / 2, 1), ink});
  // Grip lines on the knob.
  for (int i = -1; i <= 1; ++i) {
    const double mid = knobAt + half / 2.0 + i * 2;
    if (vertical)
      L.push_back({Box(5, mid, w - 5, mid + 1), kShadow});
    else
      L.push_back({Box(mid, 5, mid + 1, h - 5), kShadow});
  }
  return L;
}

// A coloured knob on a groove: green at the far end when on, red at the near end when off.
std::vector<Layer> ColSlide(bool on, int w, int h, bool vertical) {
  std::vector<Layer> L;
  Bevel(L, 0, 0, w, h, false, kFace);
  const double mid = (vertical ? w : h) / 2.0;
  if (vertical)
    L.push_back({Box(mid - 1.5, 4, mid + 1.5, h - 4), kDark});
  else
    L.push_back({Box(4, mid - 1.5, w - 4, mid + 1.5), kDark});
  const int len = vertical ? h : w, knob = len / 2 - 2;
  // On: the far end (bottom / right); off: the near end (top / left).
  const int from = on ? len - 2 - knob : 2;
  const Rgb body = on ? kGreen : kRed, lit = on ? 0x90F090 : 0xFF9090, dark = on ? 0x106010 : 0x801010;
  auto box = [&](int inset) {
    return vertical ? RoundBox(2 + inset, from + inset, w - 2 - inset, from + knob - inset, 2)
                    : RoundBox(from + inset, 2 + inset, from + knob - inset, h - 2 - inset, 2);
  };
  L.push_back({box(0), dark});
  L.push_back({Cut(box(0), [=](double x, double y) { return vertical ? y < from + knob / 2.0 : x < from + knob / 2.0; }),
               lit});
  L.push_back({box(1), body});
  return L;
}

std::vector<Layer> Led(bool on) {
  const Rgb body = on ? kGreen : kRed, lit = on ? 0xB0FFB0 : 0xFFB0B0;
  return {{Disc(7, 7, 6.8), kDark}, {Disc(7, 7, 5.6), body}, {Disc(5.2, 5.2, 1.8), lit}};
}

// An arrow pointing along (dx, dy) through the centre of a disc of radius r.
std::vector<Layer> ArrowDisc(int dx, int dy) {
  const double c = 12.5;
  std::vector<Layer> L{{Disc(c, c, 12.3), 0x103070}, {Disc(c, c, 11.0), kBlue}, {Disc(c - 3, c - 3, 6), 0x4080E8}};
  // The arrow drawn pointing up, then turned: (x, y) -> point along (dx, dy).
  auto turn = [&](double x, double y) {
    // Up is (0, -1); right (1, 0): rotate (x, y) around the centre.
    const double ux = x - c, uy = y - c;
    if (dx == 1) return Pt{c - uy, c + ux};
    if (dx == -1) return Pt{c + uy, c - ux};
    if (dy == 1) return Pt{c - ux, c - uy};
    return Pt{x, y};
  };
  std::vector<Pt> up = {{c, 4.5}, {c + 7, 12}, {c + 2.8, 12}, {c + 2.8, 20.5}, {c - 2.8, 20.5}, {c - 2.8, 12}, {c - 7, 12}};
  for (Pt& p : up) p = turn(p.x, p.y);
  L.push_back({Poly(up), kWhite});
  return L;
}

// A walking (on, green) or standing (off, red) figure in a dark housing. The arms keep a
// dark gap from the torso below the shoulders, so they read as arms at this size.
std::vector<Layer> Pedestrian(bool on) {
  std::vector<Layer> L{{Box(0, 0, 31, 31), kFace}, {RoundBox(2, 1, 29, 30, 4), 0x202020}, {RoundBox(4, 3, 27, 28, 3), 0x101010}};
  const Rgb c = on ? 0x30FF50 : 0xFF3020;
  if (on) {
    const Pt shoulder{16.4, 10.8}, hip{15.2, 17.2};
    L.push_back({Disc(17.2, 6.4, 2.5), c});
    L.push_back({Stroke(shoulder, hip, 3.1), c});                   // torso leaning forward
    L.push_back({Stroke({16.8, 11}, {20.4, 13.6}, 1.8), c});        // front arm, bent down
    L.push_back({Stroke({20.4, 13.6}, {21.4, 17}, 1.8), c});
    L.push_back({Stroke({15.6, 11.4}, {10.8, 15}, 1.8), c});        // back arm
    L.push_back({Stroke(hip, {18.2, 21.6}, 2.5), c});               // front leg, knee bent
    L.push_back({Stroke({18.2, 21.6}, {19.6, 26.4}, 2.5), c});
    L.push_back({Stroke(hip, {13, 21.8}, 2.5), c});                 // back leg
    L.push_back({Stroke({13, 21.8}, {9.8, 25.6}, 2.5), c});
  } else {
    L.push_back({Disc(15.5, 6.6, 2.6), c});
    L.push_back({RoundBox(10, 10, 21, 13, 1.5), c});                // shoulders
    L.push_back({Box(13, 12, 18, 19.5), c});                        // torso
    L.push_back({RoundBox(10, 11, 12, 18.5, 1), c});                // arms hanging, a column apart
    L.push_back({RoundBox(19, 11, 21, 18.5, 1), c});
    L.push_back({RoundBox(13, 18, 15, 26.5, 1), c});                // legs, a column apart
    L.push_back({RoundBox(16, 18, 18, 26.5, 1), c});
  }
  return L;
}

std::vector<Layer> BevelLed(bool on) {
  std::vector<Layer> L;
  Bevel(L, 0, 0, 17, 17, true, kFace);
  const Rgb body = on ? 0x9AE62A : 0xD02020, lit = on ? 0xE0FF90 : 0xFF8080, dark = on ? 0x4A7A10 : 0x701010;
  L.push_back({Box(3, 3, 14, 14), dark});
  L.push_back({Box(3, 3, 13, 13), lit});
  L.push_back({Box(4, 4, 13, 13), body});
  return L;
}

std::vector<Layer> Smiley(bool smile, Rgb face) {
  const double c = 9;
  std::vector<Layer> L{{Disc(c, c, 8.7), 0x303030}, {Disc(c, c, 7.6), face}};
  L.push_back({Disc(6.5, 7, 1.2), kBlack});
  L.push_back({Disc(11.5, 7, 1.2), kBlack});
  if (smile)
    L.push_back({Cut(Ring(c, 8.5, 5, 3.8), [](double, double y) { return y > 10.5; }), kBlack});
  else
    L.push_back({Cut(Ring(c, 16.5, 5, 3.8), [](double, double y) { return y < 14; }), kBlack});
  return L;
}

std::vector<Layer> Bulb(bool on) {
  const double cx = 19.5;
  const Rgb glass = on ? 0xFFF040 : 0x80A8F0, edge = on ? 0xC09000 : 0x3050A0;
  std::vector<Layer> L;
  auto shape = [&](double grow) {
    auto head = Disc(cx, 16, 13.5 + grow);
    auto neck = Poly({{cx - 11 - grow, 21}, {cx + 11 + grow, 21}, {cx + 6 + grow, 33}, {cx - 6 - grow, 33}});
    return Inside([=](double x, double y) { return head(x, y) || neck(x, y); });
  };
  L.push_back({shape(1.2), edge});
  L.push_back({shape(0), glass});
  L.push_back({Disc(cx - 5, 10, 3.2), static_cast<Rgb>(on ? 0xFFFFD0 : 0xC8DCFF)});  // reflection
  // The filament: dark when off, bright orange when on.
  const Rgb wire = on ? 0xFF8000 : 0x404060;
  L.push_back({Stroke({cx - 3, 30}, {cx - 3, 20}, 1.2), wire});
  L.push_back({Stroke({cx + 3, 30}, {cx + 3, 20}, 1.2), wire});
  L.push_back({Stroke({cx - 3, 20}, {cx + 3, 20}, 1.2), wire});
  // The screw base and the contact.
  L.push_back({RoundBox(cx - 7, 33, cx + 7, 44, 1.5), 0x707070});
  for (int i = 0; i < 3; ++i) L.push_back({Box(cx - 7, 35 + 3 * i, cx + 7, 36.5 + 3 * i), 0xB8B8B8});
  L.push_back({RoundBox(cx - 3.5, 44, cx + 3.5, 48, 1.5), 0x303030});
  return L;
}

// A push button on the left (pressed when on) and a lamp on the right, on a panel.
std::vector<Layer> ButLamp(bool on) {
  std::vector<Layer> L{{Box(0, 0, 49, 24), kFace}};
  Bevel(L, 3, 3, 24, 21, !on, 0xC0C0C0);
  const Rgb lamp = on ? 0xFFE000 : 0x606040, lit = on ? 0xFFFFB0 : 0x808060;
  L.push_back({Disc(37, 12, 9), kDark});
  L.push_back({Disc(37, 12, 7.8), static_cast<Rgb>(on ? 0xE0A000 : 0x404030)});
  L.push_back({Disc(37, 12, 6.8), lamp});
  L.push_back({Disc(34.5, 9.5, 2.2), lit});
  return L;
}

// An arrow pointing at a drive; `fromLeft` puts the arrow left of the drive. When on, the
// drive's light is lit and the arrow is green; off, the light is dark and the arrow grey.
// Arrow and drive have dark outlines and light insides, so both read on any parent.
std::vector<Layer> Drive(bool on, bool fromLeft) {
  auto mx = [&](double x) { return fromLeft ? x : 48 - x; };
  std::vector<Layer> L;
  const double l = mx(20), r = mx(47);
  const double dl = std::min(l, r), dr = std::max(l, r);
  L.push_back({RoundBox(dl, 1, dr, 15, 2), 0x303030});
  L.push_back({RoundBox(dl + 1, 2, dr - 1, 14, 1.5), 0xB0B0B0});
  L.push_back({Box(dl + 4, 6.5, dr - 4, 8.5), 0x404040});  // the slot
  const double ledX = fromLeft ? dr - 5.5 : dl + 5.5;
  L.push_back({Disc(ledX, 11.5, 1.5), static_cast<Rgb>(on ? 0x20FF20 : 0x305030)});
  const std::vector<Pt> arrow = {{mx(2), 6.4},   {mx(10), 6.4}, {mx(10), 3.2}, {mx(16.6), 8},
                                 {mx(10), 12.8}, {mx(10), 9.6}, {mx(2), 9.6}};
  L.push_back({Grown(arrow, 1.1), static_cast<Rgb>(on ? 0x0C500C : 0x383838)});
  L.push_back({Poly(arrow), on ? kGreen : 0xB8B8B8});
  return L;
}

std::vector<Layer> User(bool on, char digit) {
  const Rgb field = on ? 0xA8C8F0 : 0xF0C0D0, rim = on ? 0x305090 : 0x904060;
  const std::string label = std::string("U") + digit;
  const int tw = TextWidth(label, 2);
  return {{Box(0, 0, 24, 24), rim}, {Box(1, 1, 23, 23), field}, {Text(label, (24 - tw) / 2, 7, 2), rim}};
}

std::vector<Strip> Strips() {
  std::vector<Strip> s{
      {"CHECKBOX", 16, 16, false, kFace, CheckBox},
      {"RADIOBUT", 14, 14, true, kNeutral, RadioBut},
      {"SLIDETOPBOT", 18, 30, false, kFace, [](bool on) { return Slide(on, 18, 30, true); }},
      {"SLIDELFTRGT", 30, 18, false, kFace, [](bool on) { return Slide(on, 30, 18, false); }},
      {"COLSLIDETB", 18, 30, false, kFace, [](bool on) { return ColSlide(on, 18, 30, true); }},
      {"COLSLIDELR", 30, 18, false, kFace, [](bool on) { return ColSlide(on, 30, 18, false); }},
      {"LEDREDGREEN", 14, 14, true, kNeutral, Led},
      {"ARROWTR", 25, 25, true, kNeutral, [](bool on) { return on ? ArrowDisc(0, -1) : ArrowDisc(1, 0); }},
      {"ARROWUD", 25, 25, true, kNeutral, [](bool on) { return on ? ArrowDisc(0, -1) : ArrowDisc(0, 1); }},
      {"ARROWLR", 25, 25, true, kNeutral, [](bool on) { return on ? ArrowDisc(-1, 0) : ArrowDisc(1, 0); }},
      {"TRAFFICLGT", 31, 31, false, kFace, Pedestrian},
      {"BEVELEDLED", 17, 17, false, kFace, BevelLed},
      {"SMILEYS", 18, 18, true, kNeutral, [](bool on) { return Smiley(on, 0xFFE000); }},
      {"SMILEYRG", 18, 18, true, kNeutral, [](bool on) { return Smiley(on, on ? 0x40D040 : 0xF04030); }},
      {"BULB", 39, 49, true, kNeutral, Bulb},
      {"BUTLAMP", 49, 24, false, kFace, ButLamp},
      {"HDLEFT", 48, 16, true, kNeutral, [](bool on) { return Drive(on, true); }},
      {"HDRIGHT", 48, 16, true, kNeutral, [](bool on) { return Drive(on, false); }},
  };
  for (char d = '1'; d <= '5'; ++d)
    s.push_back({std::string("USER") + d, 24, 24, false, kFace, [d](bool on) { return User(on, d); }});
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: qtk-glyphs OUTDIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  for (const Strip& s : Strips())
    for (int scale = 1; scale <= 3; ++scale) {
      const std::string path = dir + "/" + s.name + (scale == 1 ? "" : "@" + std::to_string(scale) + "x") + ".bmp";
      std::ofstream out(path, std::ios::binary);
      const std::string bytes = StripBmp(s, scale);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out) {
        std::cerr << "qtk-glyphs: cannot write " << path << "\n";
        return 1;
      }
    }
  return 0;
}
