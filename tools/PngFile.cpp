#include "PngFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <QSysInfo>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace qtk {

namespace {

// The file as libpng writes it with these settings: 8-bit RGB (RGBA when the picture has
// alpha), every row with the Up filter, zlib's fastest level, IDAT chunks of 8 KiB. Writing
// it here spares the library's general row pipeline, which costs as much as the compression.
class TPngWriter {
 public:
  explicit TPngWriter(std::FILE* file) : file_(file) {}
  ~TPngWriter() {
    if (started_) deflateEnd(&z_);
  }
  TPngWriter(const TPngWriter&) = delete;
  TPngWriter& operator=(const TPngWriter&) = delete;

  // False when zlib cannot start (out of memory). `imageBytes`: the filtered rows in all.
  bool Start(std::size_t imageBytes) {
    imageBytes_ = imageBytes;
    started_ = deflateInit2(&z_, 1, Z_DEFLATED, 15, 8, Z_FILTERED) == Z_OK;
    NextChunk();
    return started_;
  }

  bool Header(int width, int height, bool alpha) {
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char ihdr[13] = {};
    PutBigEndian(ihdr, static_cast<std::uint32_t>(width));
    PutBigEndian(ihdr + 4, static_cast<std::uint32_t>(height));
    up_ = height > 1;
    ihdr[8] = 8;              // bits per channel
    ihdr[9] = alpha ? 6 : 2;  // RGBA or RGB; compression, filter and interlace methods stay 0
    return Write(kSignature, sizeof kSignature) && Chunk("IHDR", ihdr, sizeof ihdr);
  }

  // One row of raw bytes; `previous` is the row above (all zero for the first). A picture
  // one row high has nothing to take Up from: its row goes unfiltered.
  bool Row(const unsigned char* row, const unsigned char* previous, std::size_t bytes) {
    filtered_.resize(bytes + 1);
    filtered_[0] = up_ ? 2 : 0;
    unsigned char* out = filtered_.data() + 1;
    if (up_)
      for (std::size_t i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(row[i] - previous[i]);
    else
      std::memcpy(out, row, bytes);
    z_.next_in = filtered_.data();
    z_.avail_in = static_cast<uInt>(filtered_.size());
    return Deflate(Z_NO_FLUSH);
  }

  bool Finish() { return Deflate(Z_FINISH) && Chunk("IEND", nullptr, 0); }

 private:
  static constexpr std::size_t kChunkBytes = 8192;

  static void PutBigEndian(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
  }

  void NextChunk() {
    z_.next_out = out_;
    z_.avail_out = kChunkBytes;
  }

  // Compresses what waits in next_in; every full buffer becomes an IDAT chunk, and the end
  // of the stream the last one, as short as it is.
  bool Deflate(int flush) {
    for (;;) {
      const int result = deflate(&z_, flush);
      if (z_.avail_out == 0) {
        if (!Chunk("IDAT", out_, kChunkBytes)) return false;
        NextChunk();
        continue;
      }
      if (result == Z_STREAM_END) return Chunk("IDAT", out_, kChunkBytes - z_.avail_out);
      if (result != Z_OK) return false;
      if (flush == Z_NO_FLUSH && z_.avail_in == 0) return true;
    }
  }

  // A small image's stream names the smallest window that holds it, as libpng writes it;
  // the compressed data is the same for any window at least that large.
  void NarrowWindowField(unsigned char* stream) const {
    unsigned cmf = stream[0];
    if (imageBytes_ > 16384 || (cmf & 0x0f) != 8 || (cmf & 0xf0) > 0x70) return;
    unsigned info = cmf >> 4;
    unsigned halfWindow = 1u << (info + 7);
    if (imageBytes_ > halfWindow) return;
    do {
      halfWindow >>= 1;
      --info;
    } while (info > 0 && imageBytes_ <= halfWindow);
    cmf = (cmf & 0x0f) | (info << 4);
    stream[0] = static_cast<unsigned char>(cmf);
    unsigned flags = stream[1] & 0xe0u;
    flags += 0x1f - ((cmf << 8) + flags) % 0x1f;  // the check bits make CMF * 256 + FLG a multiple of 31
    stream[1] = static_cast<unsigned char>(flags);
  }

  bool Chunk(const char* type, unsigned char* data, std::size_t size) {
    if (std::memcmp(type, "IDAT", 4) == 0 && !wroteData_ && size >= 2) {
      NarrowWindowField(data);
      wroteData_ = true;
    }
    unsigned char head[8];
    PutBigEndian(head, static_cast<std::uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (size) crc = crc32(crc, data, static_cast<uInt>(size));
    unsigned char tail[4];
    PutBigEndian(tail, static_cast<std::uint32_t>(crc));
    return Write(head, sizeof head) && (size == 0 || Write(data, size)) && Write(tail, sizeof tail);
  }

  bool Write(const void* data, std::size_t size) { return std::fwrite(data, 1, size, file_) == size; }

  std::FILE* file_;
  z_stream z_{};
  bool started_ = false;
  std::size_t imageBytes_ = 0;
  bool up_ = true;
  bool wroteData_ = false;
  unsigned char out_[kChunkBytes];
  std::vector<unsigned char> filtered_;
};

// Row `y` of `image` as RGB bytes, from an opaque 32-bit picture's blue, green, red, filler.
void RgbRowOf(const QImage& image, int y, unsigned char* rgb) {
  const unsigned char* p = image.constScanLine(y);
  for (int x = 0, width = image.width(); x < width; ++x, p += 4, rgb += 3) {
    rgb[0] = p[2];
    rgb[1] = p[1];
    rgb[2] = p[0];
  }
}

// The file opened for writing from its start, made if it is not there. An existing file is
// written over rather than emptied first: emptying frees its blocks only for the writing to
// take new ones, which costs more than the whole encoding when a picture is taken again.
std::FILE* OpenForOverwrite(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) ::close(fd);
  return file;
}

// Ends a regular file where the writing stopped, so no tail of a longer old file remains
// (a pipe or device has no end to set).
bool CutAfterWritten(std::FILE* file) {
  const int fd = ::fileno(file);
  struct stat info {};
  if (std::fflush(file) != 0 || ::fstat(fd, &info) != 0) return false;
  if (!S_ISREG(info.st_mode)) return true;
  const long end = std::ftell(file);
  return end >= 0 && ::ftruncate(fd, static_cast<off_t>(end)) == 0;
}

}  // namespace

bool WritePngFile(const QImage& source, const std::string& path, std::string& error) {
  if (source.isNull()) {
    error = "the picture is empty";
    return false;
  }
  // An opaque 32-bit image (a window's grab) is read from its own rows; anything else as
  // 8-bit RGBA or RGB rows.
  const bool direct = source.format() == QImage::Format_RGB32 && QSysInfo::ByteOrder == QSysInfo::LittleEndian;
  const bool alpha = !direct && source.hasAlphaChannel();
  const QImage image = direct ? source : source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenForOverwrite(path), &std::fclose);
  if (!file) {
    error = "cannot write the file";
    return false;
  }
  auto writer = std::make_unique<TPngWriter>(file.get());
  const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * (alpha ? 4 : 3);
  if (!writer->Start((rowBytes + 1) * static_cast<std::size_t>(image.height()))) {
    error = "out of memory for the PNG encoder";
    return false;
  }
  std::vector<unsigned char> rows(2 * rowBytes);  // this row and the one above, zero at first
  unsigned char* row = rows.data();
  unsigned char* above = row + rowBytes;
  bool written = writer->Header(image.width(), image.height(), alpha);
  for (int y = 0; written && y < image.height(); ++y) {
    if (direct)
      RgbRowOf(image, y, row);
    else
      std::memcpy(row, image.constScanLine(y), rowBytes);
    written = writer->Row(row, above, rowBytes);
    std::swap(row, above);
  }
  written = written && writer->Finish();
  if (!CutAfterWritten(file.get()) || !written) {
    error = "cannot write the file";
    return false;
  }
  return true;
}

}  // namespace qtk
