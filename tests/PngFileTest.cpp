// qtk-shot's PNG writer: the file reads back as the picture, byte for byte as libpng writes
// it with the same settings (so pictures compare with cmp across versions of the tool).
#include "PngFile.h"

#include <gtest/gtest.h>
#include <png.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <csetjmp>
#include <cstdio>
#include <vector>

using namespace qtk;

namespace {

// A picture with runs and noise, so that the compressor finds matches and misses.
QImage Picture(QSize size, QImage::Format format) {
  QImage image(size, format);
  // A fixed seed gives the same pixels on each run, so a difference in bytes can be reproduced.
  std::uint32_t seed = 12345;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      seed = seed * 1103515245u + 12345u;
      const int alpha = format == QImage::Format_RGB32 ? 255 : static_cast<int>(seed >> 24);
      // Of seven columns, four change smoothly and three are noise. The varying alpha reaches the
      // smooth pixels, while the noise stays opaque.
      image.setPixelColor(x, y, x % 7 < 4 ? QColor(x % 256, y % 256, 90, alpha) : QColor::fromRgb(seed | 0xff000000));
    }
  return image;
}

// The reference: libpng with the writer's settings, from 8-bit RGB or RGBA rows.
QByteArray LibpngBytes(const QImage& source, const QString& path) {
  const bool alpha = source.hasAlphaChannel();
  const QImage image = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  std::FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // These pointers lead into the pixels of `image`, which must therefore stay alive and unchanged
  // until the picture is written.
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) rows[y] = const_cast<png_bytep>(image.constScanLine(y));
  // libpng reports an error by jumping back to this point. The empty result then differs from a
  // written file, so the comparison in the test fails.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return {};
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, image.width(), image.height(), 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The Up filter and level 1 have to match the writer's settings. Other values would store the
  // same picture in different bytes.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_compression_level(png, 1);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the buffered end of the file, so it has to come before the file is read back.
  std::fclose(file);
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(PngFile, ReadsBackAsThePictureInLibpngsOwnBytes) {
  struct Case {
    const char* name;
    QSize size;
    QImage::Format format;
  };
  // The sizes aim at limits of the compressed stream. For 1821 x 3, a row takes 1821 * 3 bytes
  // plus one filter byte, 5464, and three rows make 16392, just above 16384.
  const Case cases[] = {
      {"a window (opaque, read from its own rows)", {429, 291}, QImage::Format_RGB32},
      {"translucent (RGBA rows)", {97, 61}, QImage::Format_ARGB32},
      {"one row (nothing above to filter by)", {50, 1}, QImage::Format_RGB32},
      {"one column", {1, 40}, QImage::Format_RGB32},
      {"one pixel", {1, 1}, QImage::Format_RGB32},
      {"small (the stream names a narrow window)", {30, 20}, QImage::Format_RGB32},
      {"just over 16 KiB of rows", {1821, 3}, QImage::Format_RGB32},
      {"an exact number of 8 KiB chunks and more", {640, 480}, QImage::Format_RGB32},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    const QImage picture = Picture(c.size, c.format);
    const QString ours = dir.filePath("ours.png");
    std::string error;
    ASSERT_TRUE(WritePngFile(picture, ours.toStdString(), error)) << c.name << ": " << error;
    const QImage back(ours);
    ASSERT_FALSE(back.isNull()) << c.name;
    // Both sides are converted to one format first, since the loader may choose another pixel
    // format than the source had.
    const QImage::Format compared = picture.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
    EXPECT_EQ(back.convertToFormat(compared), picture.convertToFormat(compared)) << c.name;
    EXPECT_EQ(Bytes(ours), LibpngBytes(picture, dir.filePath("libpng.png"))) << c.name;
  }
}

// A picture taken again over a longer file is written over it in place: nothing of the old
// file's tail may remain.
TEST(PngFile, WritingOverALongerFileLeavesNoneOfIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath("shot.png");
  {
    // One MiB of 'x' is far longer than the new file: 30 rows of 121 bytes are 3630 before
    // compression. The block closes the file before the writer opens it.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(1 << 20, 'x'));
  }
  const QImage picture = Picture({40, 30}, QImage::Format_RGB32);
  std::string error;
  ASSERT_TRUE(WritePngFile(picture, path.toStdString(), error)) << error;
  EXPECT_EQ(Bytes(path), LibpngBytes(picture, dir.filePath("libpng.png")));
}

TEST(PngFile, AnUnwritablePathOrAnEmptyPictureIsReportedAndWritesNothing) {
  std::string error;
  EXPECT_FALSE(WritePngFile(Picture({4, 4}, QImage::Format_RGB32), "/nonexistent-dir/shot.png", error));
  EXPECT_EQ(error, "cannot write the file");
  QTemporaryDir dir;
  const QString path = dir.filePath("empty.png");
  // The picture is checked before the file is created, so no empty file is left at the path.
  EXPECT_FALSE(WritePngFile(QImage(), path.toStdString(), error));
  EXPECT_EQ(error, "the picture is empty");
  EXPECT_FALSE(QFile::exists(path));
}
