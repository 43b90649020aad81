#include "PngFile.h"

#include <QSysInfo>
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace qtk {

bool WritePngFile(const QImage& source, const std::string& path, std::string& error) {
  // An opaque 32-bit image (a window's grab) is written from its own rows, which libpng
  // reads as blue, green, red and a filler byte; anything else as 8-bit RGBA or RGB rows.
  const bool direct = source.format() == QImage::Format_RGB32 && QSysInfo::ByteOrder == QSysInfo::LittleEndian;
  const bool alpha = !direct && source.hasAlphaChannel();
  const QImage image = direct ? source : source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) {
    error = "cannot write the file";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory for the PNG encoder";
    return false;
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) rows[y] = const_cast<png_bytep>(image.constScanLine(y));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "cannot write the file";
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  const int transforms = direct ? PNG_TRANSFORM_BGR | PNG_TRANSFORM_STRIP_FILLER_AFTER : PNG_TRANSFORM_IDENTITY;
  png_set_compression_level(png, 1);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, transforms, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file.get()) != 0) {
    error = "cannot write the file";
    return false;
  }
  return true;
}

}  // namespace qtk
