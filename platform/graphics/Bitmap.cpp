/*
 * Holds the pixels of a bitmap as one block of 32-bit values, 0xFF in the top byte, and moves them
 * in and out of BMP data, PNG data, resources, files and QImage. A size change, load or conversion
 * first gets a new buffer from a shared, mutex-guarded pool, fills it, and then hands it to Adopt,
 * which gives back the old buffer, records the new sizes and notifies the canvas. Because of that
 * order, a failed allocation or decode leaves the bitmap as it was. Logical width and height are
 * kept apart from the device size, which follows from the scale and determines the buffer's
 * length.
 */
#include "Bitmap.h"

#include <QFile>
#include <QResource>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "Canvas.h"
#include "Pages.h"
#include "TypInfo.h"

namespace qtk {

namespace {

// 1 GiB of pixels; anything larger is a mistake or a hostile file.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

// Freed pixel buffers wait here for the next bitmap of the same byte size: a buffer fresh
// from the kernel costs far more than filling a recycled one.
class TBufferPool {
 public:
  // Hands out a buffer of exactly the requested byte size, recycled if one is waiting, else newly
  // allocated. A recycled buffer still holds its former pixels, so the caller must write all of
  // them.
  TPixel* Acquire(std::size_t count) {
    const std::size_t bytes = count * sizeof(TPixel);
    {
      std::lock_guard lock(mutex_);
      auto it = std::find_if(free_.begin(), free_.end(), [&](const Entry& e) { return e.bytes == bytes; });
      if (it != free_.end()) {
        TPixel* p = it->pixels;
        freeBytes_ -= bytes;
        free_.erase(it);
        return p;
      }
    }
    // Allocation happens after the lock is dropped, so other threads can use the pool meanwhile.
    void* p = std::malloc(bytes);
    if (!p) throw std::bad_alloc();
    PrefaultPages(p, bytes);
    return static_cast<TPixel*>(p);
  }

  // Takes a buffer back; `count` must be the count it was acquired with, since the byte size
  // computed from it is what later requests are matched against. Null, the buffer of an empty
  // bitmap, is ignored.
  void Release(TPixel* pixels, std::size_t count) {
    if (!pixels) return;
    const std::size_t bytes = count * sizeof(TPixel);
    // A buffer over the byte limit could never stay: queued at the back, it would push out all the
    // older ones and then itself. It is freed at once, which keeps the others.
    if (bytes > kMaxBytes) {
      std::free(pixels);
      return;
    }
    std::vector<TPixel*> evicted;
    {
      std::lock_guard lock(mutex_);
      free_.push_back({pixels, bytes});
      freeBytes_ += bytes;
      // Drops the oldest buffers until both limits hold. With four buffers of 20 MiB the total is
      // 80 MiB, so one goes and 60 MiB remain.
      while (free_.size() > kMaxBuffers || freeBytes_ > kMaxBytes) {
        evicted.push_back(free_.front().pixels);
        freeBytes_ -= free_.front().bytes;
        free_.erase(free_.begin());
      }
    }
    // The evicted buffers are already off the list, so they can be freed without holding the lock.
    for (TPixel* p : evicted) std::free(p);
  }

 private:
  static constexpr std::size_t kMaxBuffers = 4;
  static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
  struct Entry {
    TPixel* pixels;
    std::size_t bytes;
  };
  // Guards free_ and freeBytes_, which must change together.
  std::mutex mutex_;
  std::vector<Entry> free_;  // oldest first
  // The sum of `bytes` over free_.
  std::size_t freeBytes_ = 0;
};

// Never destroyed, so bitmaps in static storage can still return their buffers at exit.
TBufferPool& Pool() {
  static auto* pool = new TBufferPool;
  return *pool;
}

std::string Str(std::int64_t v) { return std::to_string(v); }

// Widens before multiplying so that the product is not computed in int. The arguments must not be
// negative.
std::size_t PixelCount(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// A buffer of width x height pixels, or null for an empty size.
TPixel* NewBuffer(int width, int height) {
  // The product is taken in 64 bits: 65536 x 65536 would overflow an int. 16384 x 16384 is exactly
  // the limit and passes; one more row is refused.
  if (std::int64_t{width} * height > kMaxPixels)
    throw EInvalidGraphic(Fmt("A bitmap of %d x %d pixels is too large", {Str(width), Str(height)}));
  if (width == 0 || height == 0) return nullptr;
  try {
    // The pixels come back uninitialised or with old contents; each caller fills the whole buffer
    // before the bitmap shows it.
    return Pool().Acquire(PixelCount(width, height));
  } catch (const std::bad_alloc&) {
    throw EInvalidGraphic(Fmt("Out of memory for a bitmap of %d x %d pixels", {Str(width), Str(height)}));
  }
}

// Setting all bytes to 0xFF gives 0xFFFFFFFF per pixel, which is white with the top byte set as
// elsewhere.
void FillWhite(TPixel* p, std::size_t count) { std::memset(p, 0xFF, count * sizeof(TPixel)); }

// ---- BMP decoding -----------------------------------------------------------------

[[noreturn]] void BadBmp(const std::string& why) { throw EInvalidGraphic("Invalid BMP data: " + why); }

// Decodes one uncompressed BMP. ReadHeaders checks sizes, palette and pixel range against the data
// and fills the fields; DecodeRow then reads without further bounds checks, so it must not run
// before ReadHeaders has succeeded. The data is viewed, not copied, and must outlive the decoder.
class TBmpDecoder {
 public:
  explicit TBmpDecoder(std::span<const std::uint8_t> data) : d_(data) {}

  // Decodes into a new buffer of Width() x Height() pixels owned by the caller.
  TPixel* Decode() {
    ReadHeaders();
    TPixel* pixels = NewBuffer(width_, height_);
    try {
      for (int row = 0; row < height_; ++row) {
        // BMP rows are stored bottom-up unless the height is negative. For a height of 3, stored
        // row 0 lands in output row 2.
        const int y = topDown_ ? row : height_ - 1 - row;
        DecodeRow(d_.data() + pixelOffset_ + static_cast<std::size_t>(row) * stride_,
                  pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_));
      }
    } catch (...) {
      Pool().Release(pixels, PixelCount(width_, height_));
      throw;
    }
    return pixels;
  }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  std::uint32_t U16(std::size_t at) const { return d_[at] | d_[at + 1] << 8; }
  std::uint32_t U32(std::size_t at) const {
    return std::uint32_t{d_[at]} | std::uint32_t{d_[at + 1]} << 8 | std::uint32_t{d_[at + 2]} << 16 |
           std::uint32_t{d_[at + 3]} << 24;
  }
  std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  // Throws unless the data holds at least `end` bytes; `at` is just for the message. Offsets are
  // passed in 64 bits so that sums of 32-bit fields from the data cannot wrap.
  void Need(std::uint64_t end, const char* what, std::uint64_t at) const {
    if (end > d_.size())
      BadBmp(Fmt("%s at offset %d runs past the end of the data (%d bytes needed, %d present)",
                 {what, Str(static_cast<std::int64_t>(at)), Str(static_cast<std::int64_t>(end)), Str(Size())}));
  }
  std::int64_t Size() const { return static_cast<std::int64_t>(d_.size()); }

  void ReadHeaders() {
    std::size_t info = 0;
    std::uint64_t pixelOffset = 0;
    // Without the "BM" file header the data starts directly with the info header, so `info` stays
    // 0.
    const bool fileHeader = d_.size() >= 2 && d_[0] == 'B' && d_[1] == 'M';
    if (fileHeader) {
      Need(14, "the file header", 0);
      pixelOffset = U32(10);
      info = 14;
    }
    // The header's size field must be readable before the size itself can be used to check the
    // rest.
    Need(info + 4, "the info header", info);
    const std::uint32_t headerSize = U32(info);
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124)
      BadBmp(Fmt("unknown info header size %d at offset %d", {Str(headerSize), Str(static_cast<std::int64_t>(info))}));
    Need(std::uint64_t{info} + headerSize, "the info header", info);

    std::int64_t width = 0, height = 0;
    std::uint32_t planes = 0, compression = 0, colorsUsed = 0, entrySize = 4;
    // The 12-byte header has unsigned 16-bit sizes and palette entries of 3 bytes; the longer ones
    // have signed 32-bit sizes and entries of 4 bytes.
    if (headerSize == 12) {
      width = U16(info + 4);
      height = U16(info + 6);
      planes = U16(info + 8);
      bpp_ = static_cast<int>(U16(info + 10));
      entrySize = 3;
    } else {
      width = I32(info + 4);
      height = I32(info + 8);
      planes = U16(info + 12);
      bpp_ = static_cast<int>(U16(info + 14));
      compression = U32(info + 16);
      colorsUsed = U32(info + 32);
    }
    if (planes != 1) BadBmp(Fmt("%d colour planes, expected 1", {Str(planes)}));
    if (bpp_ != 1 && bpp_ != 4 && bpp_ != 8 && bpp_ != 24 && bpp_ != 32)
      BadBmp(Fmt("%d bits per pixel is not supported (1, 4, 8, 24 or 32 are)", {Str(bpp_)}));
    constexpr std::uint32_t kRgb = 0, kBitFields = 3;
    if (compression != kRgb && !(compression == kBitFields && bpp_ == 32))
      BadBmp(Fmt("compression %d is not supported for %d bits per pixel", {Str(compression), Str(bpp_)}));
    // The lowest 32-bit value is refused because its negation below would not fit a 32-bit height.
    if (width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min())
      BadBmp(Fmt("invalid size %d x %d", {Str(width), Str(height)}));
    topDown_ = height < 0;
    if (topDown_) height = -height;
    // Tested before the sizes are narrowed to int and before any buffer is requested.
    if (width * height > kMaxPixels) BadBmp(Fmt("%d x %d pixels is too large", {Str(width), Str(height)}));
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);

    std::uint64_t end = std::uint64_t{info} + headerSize;
    if (compression == kBitFields) {
      // The masks follow a plain info header and are part of the larger ones.
      const std::uint64_t masks = info + 40;
      // With a 40-byte header the three masks are extra data, so the palette or pixels start 12
      // bytes later; longer headers already count them in their size.
      if (headerSize == 40) end += 12;
      Need(masks + 12, "the colour masks", masks);
      for (int i = 0; i < 3; ++i) {
        const std::uint32_t mask = U32(masks + 4 * i);
        int shift = 0;
        while (shift < 32 && !(mask >> shift & 1)) ++shift;
        // A mask must be eight adjacent set bits: $00FF0000 gives shift 16 and leaves 0xFF. A zero
        // mask runs the shift up to 32, and the first test catches it before `mask` is shifted by
        // that amount.
        if (shift > 24 || mask >> shift != 0xFF)
          BadBmp(Fmt("colour mask $%s is not supported", {QString::number(mask, 16).toUpper().toStdString()}));
        shift_[i] = shift;
      }
    }
    if (bpp_ <= 8) {
      const std::uint32_t maxColors = 1u << bpp_;
      // A stored count of 0 means the full palette, such as 16 colours at 4 bits per pixel.
      const std::uint32_t count = colorsUsed ? colorsUsed : maxColors;
      if (count > maxColors)
        BadBmp(Fmt("a palette of %d colours for %d bits per pixel", {Str(count), Str(bpp_)}));
      Need(end + std::uint64_t{count} * entrySize, "the palette", end);
      for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = end + std::size_t{i} * entrySize;
        // Entries are stored blue, green, red; the fourth byte of a 4-byte entry is skipped.
        palette_.push_back(0xFF000000u | d_[at + 2] << 16 | d_[at + 1] << 8 | d_[at]);
      }
      end += std::uint64_t{count} * entrySize;
    }
    // Without a file header there is no stored offset, so the pixels follow the headers, masks and
    // palette. A 40-byte header with 256 colours puts them at 40 + 1024 = 1064.
    if (!fileHeader) pixelOffset = end;
    if (pixelOffset < std::uint64_t{info} + headerSize)
      BadBmp(Fmt("pixel data offset %d lies inside the headers", {Str(static_cast<std::int64_t>(pixelOffset))}));
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 =
    // 3 words, so 12 bytes.
    stride_ = static_cast<std::size_t>((width * bpp_ + 31) / 32 * 4);
    // Covers all rows, padding included, which is what lets DecodeRow index its source freely.
    Need(pixelOffset + std::uint64_t{stride_} * static_cast<std::uint64_t>(height), "the pixel data", pixelOffset);
    pixelOffset_ = static_cast<std::size_t>(pixelOffset);
  }

  // Palette indices past the palette's end show black.
  TPixel Indexed(unsigned i) const { return i < palette_.size() ? palette_[i] : 0xFF000000u; }

  void DecodeRow(const std::uint8_t* src, TPixel* out) const {
    switch (bpp_) {
      case 1:
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
        for (int x = 0; x < width_; ++x) out[x] = Indexed(src[x >> 3] >> (7 - (x & 7)) & 1);
        break;
      case 4:
        // Two pixels share a byte, the even x in the high half.
        for (int x = 0; x < width_; ++x) out[x] = Indexed(src[x >> 1] >> (x & 1 ? 0 : 4) & 0xF);
        break;
      case 8:
        for (int x = 0; x < width_; ++x) out[x] = Indexed(src[x]);
        break;
      case 24:
        for (int x = 0; x < width_; ++x, src += 3) out[x] = 0xFF000000u | src[2] << 16 | src[1] << 8 | src[0];
        break;
      case 32:
        for (int x = 0; x < width_; ++x, src += 4) {
          const std::uint32_t v = std::uint32_t{src[0]} | std::uint32_t{src[1]} << 8 |
                                  std::uint32_t{src[2]} << 16 | std::uint32_t{src[3]} << 24;
          // The shifts come from the masks, or keep their defaults when there are none. Bits
          // outside the three channels are ignored and the top byte is set to 0xFF.
          out[x] = 0xFF000000u | (v >> shift_[0] & 0xFF) << 16 | (v >> shift_[1] & 0xFF) << 8 | (v >> shift_[2] & 0xFF);
        }
        break;
    }
  }

  std::span<const std::uint8_t> d_;
  int width_ = 0, height_ = 0, bpp_ = 0;
  bool topDown_ = false;
  std::size_t stride_ = 0, pixelOffset_ = 0;
  std::vector<TPixel> palette_;
  int shift_[3] = {16, 8, 0};  // red, green, blue within a 32-bit pixel
};

bool IsPng(std::span<const std::uint8_t> data) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return data.size() >= sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), data.begin());
}

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

const TClassInfo& TBitmap::StaticClass() {
  static const TClassInfo info("TBitmap", &TPersistent::StaticClass(), {});
  return info;
}
const TClassInfo& TBitmap::ClassType() const { return StaticClass(); }

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

TBitmap::~TBitmap() {
  // The canvas was made for this bitmap, so it goes while the pixels still exist.
  canvas_.reset();
  if (!borrowed_) Pool().Release(pixels_, PixelCount(deviceWidth_, deviceHeight_));
}

void TBitmap::SetWidth(int width) { SetSize(width, height_); }
void TBitmap::SetHeight(int height) { SetSize(width_, height); }

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // An unchanged size keeps the buffer and its contents, and a borrowed buffer stays borrowed.
  if (width == width_ && height == height_) return;
  Reallocate(width, height);
}

// Keeps the overlapping top-left part and makes the rest white. Growing from 2 x 2 to 3 x 3 device
// pixels copies two pixels in each of rows 0 and 1, adds one white pixel to both, and fills row 2.
// Borrowed pixels are copied into an owned buffer this way.
void TBitmap::Reallocate(int width, int height) {
  const int dw = std::max(scale_.X(width), 0), dh = std::max(scale_.Y(height), 0);
  TPixel* pixels = NewBuffer(dw, dh);
  const int keepW = std::min(dw, deviceWidth_), keepH = std::min(dh, deviceHeight_);
  for (int y = 0; pixels && y < dh; ++y) {
    TPixel* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(dw);
    const int kept = y < keepH ? keepW : 0;
    if (kept) std::memcpy(row, ScanLine(y), static_cast<std::size_t>(kept) * sizeof(TPixel));
    FillWhite(row + kept, static_cast<std::size_t>(dw - kept));
  }
  Adopt(pixels, width, height, scale_);
}

// Changes the device pixels per logical unit while the logical size stays. The old contents are
// not resampled: the bitmap comes out white and must be drawn again.
void TBitmap::SetDeviceScale(const TDeviceScale& scale) {
  const TDeviceScale s = TDeviceScale::Of(ValidRatio(scale.Ratio), scale.Phase);
  if (s == scale_) return;
  const int dw = std::max(s.X(width_), 0), dh = std::max(s.Y(height_), 0);
  TPixel* pixels = NewBuffer(dw, dh);
  if (pixels) FillWhite(pixels, PixelCount(dw, dh));
  Adopt(pixels, width_, height_, s);
}

// Takes ownership of `pixels`, which must come from the pool with the device size that `scale`
// gives for width x height, or be null when that is empty. Later releases compute the length from
// those sizes.
void TBitmap::Adopt(TPixel* pixels, int width, int height, const TDeviceScale& scale) {
  // Must precede the assignments below, because the old device size tells the pool how long the
  // old buffer is.
  if (!borrowed_) Pool().Release(pixels_, PixelCount(deviceWidth_, deviceHeight_));
  borrowed_ = false;
  pixels_ = pixels;
  width_ = width;
  height_ = height;
  scale_ = scale;
  deviceWidth_ = std::max(scale.X(width), 0);
  deviceHeight_ = std::max(scale.Y(height), 0);
  if (canvas_) canvas_->TargetResized();
}

// Shows memory owned by the caller, at unit scale and with rows of exactly `width` pixels in
// sequence. The caller must keep it alive until the bitmap adopts other pixels or is destroyed.
// Null pixels or an empty size leave an empty bitmap that borrows nothing.
void TBitmap::Borrow(TPixel* pixels, int width, int height) {
  width = pixels ? std::max(width, 0) : 0;
  height = pixels ? std::max(height, 0) : 0;
  Adopt(nullptr, 0, 0, {});
  pixels_ = width > 0 && height > 0 ? pixels : nullptr;
  borrowed_ = pixels_ != nullptr;
  width_ = deviceWidth_ = borrowed_ ? width : 0;
  height_ = deviceHeight_ = borrowed_ ? height : 0;
  if (canvas_) canvas_->TargetResized();
}

TCanvas* TBitmap::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(this);
  return canvas_.get();
}

// Copies size, scale and pixels from another bitmap; null empties this one. The result has its own
// buffer even if the source or this bitmap was borrowing.
void TBitmap::Assign(const TPersistent* source) {
  if (!source) {
    SetSize(0, 0);
    return;
  }
  const auto* other = dynamic_cast<const TBitmap*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  if (other == this) return;
  const bool sameMemory = !borrowed_ && other->deviceWidth_ == deviceWidth_ && other->deviceHeight_ == deviceHeight_;
  // With equal device sizes the buffer is reused: exchanging pixels_ for null keeps Adopt from
  // releasing the buffer it is about to receive. Otherwise a new one is allocated. If nothing
  // differs, just the pixels are copied.
  if (!sameMemory || other->width_ != width_ || other->height_ != height_ || other->scale_ != scale_)
    Adopt(sameMemory ? std::exchange(pixels_, nullptr) : NewBuffer(other->deviceWidth_, other->deviceHeight_),
          other->width_, other->height_, other->scale_);
  if (pixels_) std::memcpy(pixels_, other->pixels_, PixelCount(deviceWidth_, deviceHeight_) * sizeof(TPixel));
}

void TBitmap::LoadFromBmp(std::span<const std::uint8_t> data) {
  TBmpDecoder decoder(data);
  TPixel* pixels = decoder.Decode();
  // Reached after decoding has succeeded. The loaded bitmap has the default scale, whatever it had
  // before.
  Adopt(pixels, decoder.Width(), decoder.Height(), {});
}

namespace {
// BMP (with or without its file header) or PNG, by content.
void LoadFromData(TBitmap& bitmap, std::span<const std::uint8_t> data, const std::string& where) {
  try {
    if (IsPng(data)) {
      QImage image;
      // Wraps the data without copying it, so it must stay alive until the image has been loaded.
      const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                                       static_cast<qsizetype>(data.size()));
      if (!image.loadFromData(bytes, "PNG"))
        throw EInvalidGraphic("Invalid PNG data");
      bitmap.FromImage(image);
      return;
    }
    bitmap.LoadFromBmp(data);
  } catch (const EInvalidGraphic& e) {
    // Puts the resource or file name in front of the message, since the decoders do not know where
    // their data came from.
    throw EInvalidGraphic(where + ": " + e.what());
  }
}
}  // namespace

void TBitmap::LoadFromResourceName(std::string_view name) {
  const std::optional<std::string> data = FindResourceData(name);
  if (!data) throw EResNotFound(Fmt(SResNotFound, {name}));
  LoadFromData(*this, Bytes(*data), "Resource " + std::string(name));
}

void TBitmap::LoadFromFile(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) throw Exception(Fmt("Cannot open file \"%s\"", {path}));
  const QByteArray bytes = file.readAll();
  LoadFromData(*this, {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())},
               "File \"" + path + "\"");
}

void TBitmap::SaveToPng(const std::string& path) const {
  if (Empty()) throw EInvalidGraphic(Fmt("Cannot save an empty bitmap to \"%s\"", {path}));
  if (!ToImage().save(QString::fromStdString(path), "PNG"))
    throw Exception(Fmt("Cannot write file \"%s\"", {path}));
}

// The image shares this bitmap's memory, so painting on it changes the bitmap. It must not be used
// after the buffer is replaced or the bitmap destroyed.
QImage TBitmap::AsImage() {
  if (Empty()) return {};
  QImage image(reinterpret_cast<uchar*>(pixels_), deviceWidth_, deviceHeight_,
               static_cast<qsizetype>(deviceWidth_) * 4, QImage::Format_RGB32);
  if (!scale_.IsUnit()) image.setDevicePixelRatio(scale_.Ratio);
  return image;
}

QImage TBitmap::ToImage() const {
  if (Empty()) return {};
  // The first QImage is a view of the pixels; copy() detaches the result, which may then outlive
  // the bitmap.
  QImage image = QImage(reinterpret_cast<const uchar*>(pixels_), deviceWidth_, deviceHeight_,
                        static_cast<qsizetype>(deviceWidth_) * 4, QImage::Format_RGB32)
                     .copy();
  if (!scale_.IsUnit()) image.setDevicePixelRatio(scale_.Ratio);
  return image;
}

void TBitmap::FromImage(const QImage& image) {
  if (image.isNull()) {
    SetSize(0, 0);
    return;
  }
  // RGB32 has the same 32-bit layout as the pixels here, so rows can be copied as they are.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  TPixel* pixels = NewBuffer(rgb.width(), rgb.height());
  // Copied by row because QImage may lay out its lines with a different stride.
  for (int y = 0; y < rgb.height(); ++y)
    std::memcpy(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgb.width()), rgb.constScanLine(y),
                static_cast<std::size_t>(rgb.width()) * sizeof(TPixel));
  Adopt(pixels, rgb.width(), rgb.height(), {});
}

bool HasResource(std::string_view name) {
  return !name.empty() &&
         QResource(QStringLiteral(":/res/") + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))).isValid();
}

// Returns a copy of the resource's bytes, or nullopt for an empty name or a resource that cannot
// be opened. A resource of zero length gives an empty string instead.
std::optional<std::string> FindResourceData(std::string_view name) {
  QFile file(QStringLiteral(":/res/") + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  if (name.empty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace qtk
