/*
 * Checks a bitmap from several sides: resizing, buffer reuse, copying, its canvas, shared and
 * copied images, loading, and the mapping from logical to device pixels. The loading tests mostly
 * build BMP bytes in memory from a small layout whose pixel function also supplies or mirrors the
 * expected colours, so writer and expectation stay in step. Malformed input comes from patching
 * fields of one valid file at fixed byte offsets. Drawing goes in through scan lines, a canvas or
 * a QPainter, and is read back as single pixels, small character pictures or counts of painted
 * pixels. The tests share just a constant palette and helpers, so their order does not matter.
 */
#include "Bitmap.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

#include "Canvas.h"
#include "PixelTestUtil.h"

namespace qtk {
namespace {

using test::PictureOf;

// ---- building BMP files ----------------------------------------------------------

void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  // BMP fields are little-endian, so the low byte goes first: 300 is stored as 2C 01. The caller
  // must make sure that the vector already reaches past the field, as indexing does not grow it.
  b[at] = v & 0xFF;
  b[at + 1] = v >> 8 & 0xFF;
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  // The shift binds tighter than the mask, so each pass picks one byte, lowest first. Negative
  // numbers arrive cast to unsigned and are stored in two's complement.
  for (int i = 0; i < 4; ++i) b[at + i] = v >> (8 * i) & 0xFF;
}

// The tests fill this by position, so reordering or inserting fields silently changes what their
// braces mean. The pixel function has no default and must be set, since calling an empty
// std::function throws.
struct BmpLayout {
  int bpp = 24;
  int width = 5;
  int height = 3;
  bool topDown = false;
  std::vector<TColor> palette;                // for bpp <= 8
  std::function<std::uint32_t(int, int)> at;  // palette index, or RGB for 24 and 32 bits
};

// A BMP file with a 40-byte info header.
std::vector<std::uint8_t> MakeBmp(const BmpLayout& layout) {
  // Rows are padded to a multiple of 4 bytes. Five pixels at 24 bits are 120 bits, and (120 + 31)
  // / 32 * 4 gives 16 bytes for 15 bytes of colour.
  const std::size_t stride = (static_cast<std::size_t>(layout.width) * layout.bpp + 31) / 32 * 4;
  // Pixels follow the 14-byte file header, the info header and 4 bytes per palette entry: 16
  // colours put them at 54 + 64 = 118.
  const std::size_t offset = 14 + 40 + layout.palette.size() * 4;
  // The zero fill matters: the 1-bit and 4-bit cases below OR into their bytes, and fields not
  // written here, such as the compression at 30, must read as 0.
  std::vector<std::uint8_t> b(offset + stride * layout.height, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32(b, 10, static_cast<std::uint32_t>(offset));
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<std::uint32_t>(layout.width));
  // A negative height is how the format marks rows stored from the top down.
  Put32(b, 22, static_cast<std::uint32_t>(layout.topDown ? -layout.height : layout.height));
  Put16(b, 26, 1);
  Put16(b, 28, static_cast<std::uint32_t>(layout.bpp));
  Put32(b, 46, static_cast<std::uint32_t>(layout.palette.size()));
  for (std::size_t i = 0; i < layout.palette.size(); ++i) {
    // Palette entries are stored as blue, green, red, and a fourth byte that stays 0.
    b[54 + 4 * i] = GetBValue(layout.palette[i]);
    b[54 + 4 * i + 1] = GetGValue(layout.palette[i]);
    b[54 + 4 * i + 2] = GetRValue(layout.palette[i]);
  }
  for (int y = 0; y < layout.height; ++y) {
    // Without the top-down flag the last row comes first in the file: with height 3, picture row 0
    // goes to stored row 2.
    std::uint8_t* row = b.data() + offset + stride * (layout.topDown ? y : layout.height - 1 - y);
    for (int x = 0; x < layout.width; ++x) {
      const std::uint32_t v = layout.at(x, y);
      switch (layout.bpp) {
        // The leftmost pixel takes the highest bit, so x = 9 lands in byte 1, bit 6.
        case 1: row[x / 8] |= (v & 1) << (7 - x % 8); break;
        // Even columns take the high half of the byte and odd columns the low half.
        case 4: row[x / 2] |= (v & 0xF) << (x % 2 ? 0 : 4); break;
        case 8: row[x] = v & 0xFF; break;
        case 24:
        case 32: {
          std::uint8_t* p = row + x * (layout.bpp / 8);
          p[0] = GetBValue(v);
          p[1] = GetGValue(v);
          p[2] = GetRValue(v);
          break;
        }
      }
    }
  }
  return b;
}

// Sixteen entries fill a 4-bit palette exactly. The 5 x 3 pictures reach index 10 at most, so they
// stay inside it.
const std::vector<TColor> kPalette = {clBlack, clRed, clLime, clBlue, clYellow, clTeal, clWhite, clFuchsia,
                                      clMaroon, clNavy, clOlive, clPurple, clSilver, clGray, clAqua, clGreen};
std::uint32_t IndexAt(int x, int y) { return static_cast<std::uint32_t>(x + 3 * y); }
// Red follows x and green follows y while blue is constant, so swapped axes or channels change the
// colours. At the sizes used here the largest values are 240 and 180, so the casts do not wrap.
TColor RgbAt(int x, int y) { return RGB(static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(90 * y), 200); }

// ---- sizes and memory ------------------------------------------------------------

TEST(BitmapTest, NewBitmapsAndNewAreaAreWhiteAndResizingKeepsWhatFits) {
  TBitmap bmp(3, 2);
  EXPECT_EQ(test::CountPainted(bmp), 0);
  bmp.ScanLine(0)[0] = PixelOf(clBlack);
  bmp.ScanLine(1)[2] = PixelOf(clRed);
  bmp.SetWidth(5);
  EXPECT_EQ(PictureOf(bmp, Rect(0, 0, 5, 2), {{'#', clBlack}, {'r', clRed}}), test::Picture({"#....", "..r.."}));
  // Shrinking to one row drops the red pixel for good; the rows that SetSize then adds must be
  // white and not bring it back.
  bmp.SetHeight(1);
  bmp.SetSize(4, 3);
  EXPECT_EQ(PictureOf(bmp, Rect(0, 0, 4, 3), {{'#', clBlack}, {'r', clRed}}), test::Picture({"#...", "....", "...."}));
  // A negative width counts as 0 while the height is still taken, and one zero side is enough to
  // make the bitmap empty.
  bmp.SetSize(-3, 4);
  EXPECT_EQ(bmp.Width(), 0);
  EXPECT_EQ(bmp.Height(), 4);
  EXPECT_TRUE(bmp.Empty());
  EXPECT_TRUE(bmp.AsImage().isNull());
}

TEST(BitmapTest, RecycledBuffersStartWhiteAgain) {
  TPixel* first = nullptr;
  {
    TBitmap bmp(123, 77);
    first = bmp.ScanLine(0);
    // Zeroed pixels are not white, so a recycled buffer that is not cleared again would show up in
    // the count below. Clearing from the first row in one go relies on rows lying back to back
    // without padding.
    std::memset(first, 0, 123 * 77 * sizeof(TPixel));
  }
  TBitmap again(77, 123);  // same byte size
  // The first bitmap is gone by now, so the old pointer may be compared but not read through.
  EXPECT_EQ(again.ScanLine(0), first) << "the freed buffer is reused";
  EXPECT_EQ(test::CountPainted(again), 0);
}

// Buffers of a window's size have their pages requested ahead in one call.
TEST(BitmapTest, LargeBuffersStartWhiteToTheirLastPixelAndKeepWhatIsDrawn) {
  TBitmap bmp(431, 293);
  EXPECT_EQ(test::CountPainted(bmp), 0);
  bmp.ScanLine(0)[0] = PixelOf(clRed);
  bmp.ScanLine(292)[430] = PixelOf(clBlue);
  EXPECT_EQ(bmp.PixelAt(0, 0), clRed);
  EXPECT_EQ(bmp.PixelAt(430, 292), clBlue);
  EXPECT_EQ(test::CountPainted(bmp), 2);
}

TEST(BitmapTest, AbsurdSizesAreRefused) {
  TBitmap bmp(2, 2);
  // In 32 bits these two areas would wrap to 1 and 0 pixels, so a size check has to multiply in a
  // wider type to catch them.
  EXPECT_THROW(bmp.SetSize(INT_MAX, INT_MAX), EInvalidGraphic);
  EXPECT_THROW(bmp.SetSize(1 << 20, 1 << 20), EInvalidGraphic);
  EXPECT_EQ(bmp.Width(), 2) << "a refused size leaves the bitmap as it was";
}

TEST(BitmapTest, AssignCopiesDeeplyAndRefusesOtherClasses) {
  TBitmap source(4, 3), copy(1, 1);
  source.ScanLine(2)[3] = PixelOf(clBlue);
  copy.Assign(&source);
  // Changing the source after the copy is what proves the copy deep: a shared buffer would now
  // read red.
  source.ScanLine(2)[3] = PixelOf(clRed);
  ASSERT_EQ(copy.Width(), 4);
  ASSERT_EQ(copy.Height(), 3);
  EXPECT_EQ(copy.PixelAt(3, 2), clBlue);
  EXPECT_NE(copy.ScanLine(0), source.ScanLine(0));

  TPen pen;
  try {
    copy.Assign(&pen);
    FAIL() << "assigning a pen must raise";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TPen to a TBitmap");
  }
  // Assigning null is not an error, unlike assigning a pen: it empties the bitmap.
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.Empty());
}

TEST(BitmapTest, OwnCanvasFollowsTheSize) {
  TBitmap bmp(2, 2);
  // The canvas is fetched before the resizing on purpose: the same pointer must go on working and
  // take its clip from the current size.
  TCanvas* canvas = bmp.Canvas();
  bmp.SetSize(6, 4);
  canvas->Brush()->SetColor(clNavy);
  canvas->FillRect(Rect(-10, -10, 100, 100));
  // With a colour given, the count is of pixels that differ from it, so 0 means the fill reached
  // the whole bitmap.
  EXPECT_EQ(test::CountPainted(bmp, clNavy), 0);
  EXPECT_EQ(canvas->ClipRect(), Rect(0, 0, 6, 4));
  bmp.SetSize(1, 1);
  EXPECT_EQ(canvas->ClipRect(), Rect(0, 0, 1, 1));
  EXPECT_EQ(canvas->Pixel(1, 0), clNone);
}

TEST(BitmapTest, ImagesShareOrCopyThePixels) {
  TBitmap bmp(4, 4);
  {
    // The view has no pixels of its own. The inner scope ends the painter first and then the view,
    // so drawing is finished before the bitmap is read.
    QImage view = bmp.AsImage();
    ASSERT_EQ(view.format(), QImage::Format_RGB32);
    QPainter painter(&view);
    painter.fillRect(1, 1, 2, 1, QColor(0x12, 0x34, 0x56));
  }
  EXPECT_EQ(bmp.PixelAt(1, 1), RGB(0x12, 0x34, 0x56)) << "painted straight into the bitmap";
  EXPECT_EQ(bmp.PixelAt(3, 1), clWhite);
  QImage copy = bmp.ToImage();
  // Blackening the bitmap after ToImage shows that the image kept its own pixels, with an opaque
  // alpha of FF.
  bmp.ScanLine(1)[1] = PixelOf(clBlack);
  EXPECT_EQ(copy.pixel(1, 1), 0xFF123456u);

  TBitmap back;
  back.FromImage(copy);
  EXPECT_EQ(back.Width(), 4);
  EXPECT_EQ(back.PixelAt(2, 1), RGB(0x12, 0x34, 0x56));
}

// ---- loading ---------------------------------------------------------------------

TEST(BitmapTest, LoadsUncompressedBmpOfEveryDepth) {
  struct Case {
    const char* name;
    BmpLayout layout;
    std::function<TColor(int, int)> expected;
  };
  auto indexed = [](int x, int y) { return kPalette[IndexAt(x, y) % kPalette.size()]; };
  // The sizes exercise packing and padding: 11 pixels at 1 bit spill into a second byte, 5 at 4
  // bits end in half a byte, and 7 at 24 bits use 21 of 24 bytes.
  const Case cases[] = {
      {"1 bit", {1, 11, 3, false, {clNavy, clYellow}, [](int x, int y) { return (x + y) % 2u; }},
       [](int x, int y) { return (x + y) % 2 ? clYellow : clNavy; }},
      {"4 bits", {4, 5, 3, false, kPalette, IndexAt}, indexed},
      {"8 bits", {8, 5, 3, false, kPalette, IndexAt}, indexed},
      {"8 bits top-down", {8, 5, 3, true, kPalette, IndexAt}, indexed},
      {"24 bits", {24, 5, 3, false, {}, RgbAt}, RgbAt},
      {"24 bits top-down", {24, 7, 2, true, {}, RgbAt}, RgbAt},
      {"32 bits", {32, 5, 3, false, {}, RgbAt}, RgbAt},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    TBitmap bmp;
    bmp.LoadFromBmp(MakeBmp(t.layout));
    ASSERT_EQ(bmp.Width(), t.layout.width);
    ASSERT_EQ(bmp.Height(), t.layout.height);
    for (int y = 0; y < t.layout.height; ++y)
      for (int x = 0; x < t.layout.width; ++x) EXPECT_EQ(bmp.PixelAt(x, y), t.expected(x, y)) << x << "," << y;
  }
}

TEST(BitmapTest, LoadsBareInfoHeaderData) {
  std::vector<std::uint8_t> file = MakeBmp({8, 5, 3, false, kPalette, IndexAt});
  TBitmap bmp;
  // Dropping 14 bytes also drops the stored pixel offset, so the position must follow from the
  // header and palette: 40 + 16 * 4 = 104. Pixel (4, 2) has index 4 + 3 * 2 = 10.
  bmp.LoadFromBmp(std::span(file).subspan(14));  // as stored without the file header
  EXPECT_EQ(bmp.PixelAt(4, 2), kPalette[10]);
}

TEST(BitmapTest, MalformedBmpRaisesAClearError) {
  // This file has 54 bytes of headers, 16 of palette and three 8-byte rows, 94 in total. Cutting 3
  // bytes removes just the padding of the last stored row, and that must be refused too.
  const std::vector<std::uint8_t> valid = MakeBmp({8, 5, 3, false, {clRed, clLime, clBlue, clWhite},
                                                   [](int x, int) { return x % 4u; }});
  using Edit = std::function<void(std::vector<std::uint8_t>&)>;
  auto truncate = [](std::size_t n) -> Edit { return [n](auto& b) { b.resize(n); }; };
  // Captures are by value because the returned edit runs after the parameters are gone.
  auto set32 = [](std::size_t at, std::uint32_t v) -> Edit { return [=](auto& b) { Put32(b, at, v); }; };
  auto set16 = [](std::size_t at, std::uint32_t v) -> Edit { return [=](auto& b) { Put16(b, at, v); }; };
  // Each message fragment pins the check that should fire, so the order of checks in the loader
  // matters. Some values target arithmetic: 0x80000000 has no positive counterpart in 32 bits, and
  // offset 0xFFFFFFF0 plus 24 bytes of pixels would wrap to 8.
  const std::tuple<const char*, Edit, const char*> cases[] = {
      {"no data", truncate(0), "info header"},
      {"file header only", truncate(14), "info header"},
      {"cut inside the info header", truncate(30), "runs past the end"},
      {"unknown header size", set32(14, 20), "unknown info header size 20"},
      {"two planes", set16(26, 2), "2 colour planes"},
      {"16 bits per pixel", set16(28, 16), "16 bits per pixel"},
      {"run-length compressed", set32(30, 1), "compression 1"},
      {"zero width", set32(18, 0), "invalid size 0 x 3"},
      {"negative width", set32(18, static_cast<std::uint32_t>(-5)), "invalid size -5 x 3"},
      {"zero height", set32(22, 0), "invalid size"},
      {"most negative height", set32(22, 0x80000000u), "invalid size"},
      {"huge", [](auto& b) { Put32(b, 18, 100000); Put32(b, 22, 100000); }, "too large"},
      {"large, little data", [](auto& b) { Put32(b, 18, 60000); Put32(b, 22, 4000); }, "pixel data"},
      {"palette larger than the depth allows", set32(46, 300), "palette of 300 colours"},
      {"palette past the end", set32(46, 200), "the palette"},
      {"pixel offset inside the headers", set32(10, 20), "inside the headers"},
      {"pixel offset past the end", set32(10, 100000), "pixel data at offset 100000"},
      {"pixel offset near 4 GiB", set32(10, 0xFFFFFFF0u), "pixel data"},
      {"last row cut short", truncate(valid.size() - 3), "pixel data"},
  };
  for (const auto& [name, edit, message] : cases) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> data = valid;
    edit(data);
    // The 2 x 2 size differs from the file's width of 5, so a load that resized before failing
    // would be noticed.
    TBitmap bmp(2, 2);
    try {
      bmp.LoadFromBmp(data);
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
    EXPECT_EQ(bmp.Width(), 2) << "a failed load leaves the bitmap alone";
  }
}

TEST(BitmapTest, ResourcesByName) {
  TBitmap bmp;
  bmp.LoadFromResourceName("TESTCHECKER");
  EXPECT_EQ(PictureOf(bmp, Rect(0, 0, 2, 2), {{'r', clRed}, {'g', clLime}, {'b', clBlue}}), test::Picture({"rg", "b."}));
  ASSERT_TRUE(FindResourceData("TESTCHECKER").has_value());
  EXPECT_EQ(FindResourceData("TESTCHECKER")->size(), 70u);
  EXPECT_FALSE(FindResourceData("NOSUCHRESOURCE").has_value());

  try {
    bmp.LoadFromResourceName("NOSUCHRESOURCE");
    FAIL() << "loaded";
  } catch (const EResNotFound& e) {
    EXPECT_STREQ(e.what(), "Resource NOSUCHRESOURCE not found");
  }
  try {
    // A resource that exists but does not parse raises a different exception from a missing one,
    // and its message is prefixed with the resource name.
    bmp.LoadFromResourceName("TESTNOTBITMAP");
    FAIL() << "loaded";
  } catch (const EInvalidGraphic& e) {
    // Searching backwards from position 0 can match just at the start, which makes this a prefix
    // test.
    EXPECT_EQ(std::string(e.what()).rfind("Resource TESTNOTBITMAP: ", 0), 0u) << e.what();
  }
}

TEST(BitmapTest, FilesRoundTripAsPngAndLoadAsBmp) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TBitmap bmp(3, 2);
  bmp.ScanLine(1)[2] = PixelOf(RGB(1, 2, 3));
  const std::string png = dir.filePath("picture.png").toStdString();
  bmp.SaveToPng(png);
  TBitmap loaded;
  loaded.LoadFromFile(png);
  EXPECT_EQ(loaded.Width(), 3);
  EXPECT_EQ(loaded.PixelAt(2, 1), RGB(1, 2, 3));
  EXPECT_EQ(loaded.PixelAt(0, 0), clWhite);

  const std::string bmpPath = dir.filePath("picture.bmp").toStdString();
  const auto bytes = MakeBmp({24, 5, 3, false, {}, RgbAt});
  // The temporary stream closes at the end of this statement, so the bytes are on file before the
  // load. Binary mode keeps bytes equal to a newline from being translated.
  std::ofstream(bmpPath, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  loaded.LoadFromFile(bmpPath);
  EXPECT_EQ(loaded.PixelAt(4, 2), RgbAt(4, 2));

  EXPECT_THROW(loaded.LoadFromFile(dir.filePath("missing.bmp").toStdString()), Exception);
  EXPECT_THROW(bmp.SaveToPng(dir.filePath("no/such/dir/x.png").toStdString()), Exception);
}


// ---- device pixels ---------------------------------------------------------------

TEST(BitmapDevicePixels, EdgesMapByOneRuleSoNeighboursShareTheirDeviceEdge) {
  struct Case {
    const char* name;
    double ratio;
    int phase;
    // Edges are rounded, halves upwards, and the phase shifts the logical position first. At 1.5
    // and phase 1, edge 2 is round(4.5) - round(1.5) = 5 - 2 = 3. Pixel widths may therefore
    // differ, but neighbours leave no gap or overlap.
    int edges[6];  // device edges of logical 0 .. 5
  };
  const Case cases[] = {
      {"1", 1, 0, {0, 1, 2, 3, 4, 5}},          {"1.25", 1.25, 0, {0, 1, 3, 4, 5, 6}},
      {"1.5", 1.5, 0, {0, 2, 3, 5, 6, 8}},      {"1.5 at phase 1", 1.5, 1, {0, 1, 3, 4, 6, 7}},
      {"1.75", 1.75, 0, {0, 2, 4, 5, 7, 9}},    {"2", 2, 0, {0, 2, 4, 6, 8, 10}},
      {"3 at phase 7", 3, 7, {0, 3, 6, 9, 12, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TDeviceScale scale{c.ratio, {c.phase, c.phase}};
    for (int v = 0; v < 6; ++v) {
      EXPECT_EQ(scale.X(v), c.edges[v]) << "edge " << v;
      EXPECT_EQ(scale.Y(v), c.edges[v]) << "edge " << v;
    }
    // A bitmap placed at logical 2 of this one shares its grid from there on.
    const TDeviceScale placed = scale.At({2, 2});
    // The loop stops at 3 because v + 2 must stay within the six edges. At 1.5 and phase 0, placed
    // edge 1 is 2, and 2 + 3 equals edge 3, which is 5.
    for (int v = 0; v < 4; ++v) EXPECT_EQ(placed.X(v) + scale.X(2), scale.X(v + 2));
  }
  // Twice 2^40 does not fit an int, so the result is held at the limit.
  EXPECT_EQ(TDeviceScale({2, {}}).X(std::int64_t{1} << 40), kDeviceCoordLimit);
  EXPECT_EQ(ValidRatio(0), 0.25);
  EXPECT_EQ(ValidRatio(100), 8);
  // NaN compares false with everything, so plain clamping is not enough and it needs a result of
  // its own.
  EXPECT_EQ(ValidRatio(std::nan("")), 1);
}

TEST(BitmapDevicePixels, ABitmapHoldsTheDevicePixelsOfItsLogicalSize) {
  TBitmap bmp(7, 5);
  bmp.ScanLine(0)[0] = PixelOf(clRed);
  // The phase changes the size: 7 logical pixels at 1.5 cover 11 device pixels from phase 0 but 10
  // from phase 1.
  bmp.SetDeviceScale({1.5, {1, 0}});
  EXPECT_EQ(bmp.Width(), 7);
  EXPECT_EQ(bmp.Height(), 5);
  EXPECT_EQ(bmp.DeviceWidth(), 10);  // edges 1 .. 8 at 1.5: 2 .. 12
  EXPECT_EQ(bmp.DeviceHeight(), 8);
  EXPECT_EQ(test::CountPainted(bmp), 0) << "a new scale starts white";
  // Resizing keeps the device pixels that fit.
  bmp.ScanLine(7)[9] = PixelOf(clBlue);
  bmp.SetSize(8, 6);
  EXPECT_EQ(bmp.DeviceWidth(), 12);
  EXPECT_EQ(bmp.DeviceHeight(), 9);
  EXPECT_EQ(bmp.PixelAt(9, 7), clBlue);

  TBitmap copy;
  copy.Assign(&bmp);
  EXPECT_EQ(copy.DeviceScale(), bmp.DeviceScale());
  EXPECT_EQ(copy.DeviceWidth(), 12);
  EXPECT_EQ(copy.PixelAt(9, 7), clBlue);

  const QImage image = bmp.AsImage();
  EXPECT_EQ(image.size(), QSize(12, 9));
  EXPECT_EQ(image.devicePixelRatio(), 1.5);
  EXPECT_EQ(bmp.ToImage().pixel(9, 7), qRgb(0, 0, 255));

  // The bitmap itself is accepted; just the scaled buffer, 2049 * 2048 * 64 = 268,566,528 pixels,
  // is refused. The device width then still equals the logical width, as at ratio 1.
  TBitmap large(2049, 2048);  // 64 times its pixels at 8 are too many
  EXPECT_THROW(large.SetDeviceScale({8, {}}), EInvalidGraphic);
  EXPECT_EQ(large.DeviceWidth(), 2049) << "a refused scale leaves the bitmap as it was";
}

}  // namespace
}  // namespace qtk
