#pragma once
// Writes an image as a PNG file quickly: one cheap row filter and zlib's fastest level, in
// place of the adaptive filter search that costs more than rendering a small window, and
// straight through zlib, without an image library's general row pipeline.

#include <QImage>
#include <string>

namespace qtk {

// False, with `error` set, when the file cannot be written.
bool WritePngFile(const QImage& image, const std::string& path, std::string& error);

}  // namespace qtk
