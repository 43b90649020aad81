#pragma once
/// \file
/// 32-bit bitmaps: pixels in memory as 0xFFRRGGBB (Qt's RGB32), new area white. A bitmap
/// has a logical size, in which everything draws on it, and holds the device pixels of
/// that size at its device scale (the logical pixels themselves at a ratio of 1).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Classes.h"
#include "Colors.h"
#include "DeviceScale.h"
#include "qtk_platform_export.h"

class QImage;

namespace qtk {

class TCanvas;

using TPixel = std::uint32_t;

constexpr TPixel PixelOf(TColor rgb) {
  return 0xFF000000u | (TPixel{GetRValue(rgb)} << 16) | (TPixel{GetGValue(rgb)} << 8) | GetBValue(rgb);
}
constexpr TColor ColorOfPixel(TPixel p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

class QTK_PLATFORM_EXPORT TBitmap : public TPersistent {
  QTK_CLASS_INFO();

 public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  /// Keeps the pixels that still fit; new area is white. Negative sizes count as 0.
  void SetWidth(int width);
  void SetHeight(int height);
  void SetSize(int width, int height);
  bool Empty() const { return deviceWidth_ == 0 || deviceHeight_ == 0; }

  /// Ratio 1 and phase (0, 0) unless set.
  const TDeviceScale& DeviceScale() const { return scale_; }
  /// Holds the device pixels of the logical size at `scale` from now on, all white. Raises
  /// EInvalidGraphic when they would be too many; the bitmap is then unchanged.
  void SetDeviceScale(const TDeviceScale& scale);
  int DeviceWidth() const { return deviceWidth_; }
  int DeviceHeight() const { return deviceHeight_; }

  /// Draws on `pixels`, width x height pixels at a ratio of 1 in rows one after another,
  /// memory the bitmap does not own, until its size or scale next changes (its own pixels
  /// are let go): the paint cycle draws a window's repaint this way straight into the
  /// window's store. The memory must outlive that use.
  void Borrow(TPixel* pixels, int width, int height);

  TCanvas* Canvas();
  /// Deep copy of another bitmap.
  void Assign(const TPersistent* source) override;

  /// Raises EResNotFound "Resource %s not found" for an unknown name and EInvalidGraphic
  /// for data that is not a bitmap.
  void LoadFromResourceName(std::string_view name);
  /// Windows BMP of 1, 4, 8, 24 or 32 bits per pixel (uncompressed); EInvalidGraphic otherwise.
  void LoadFromBmp(std::span<const std::uint8_t> data);
  void LoadFromFile(const std::string& path);  ///< BMP or PNG, by content
  void SaveToPng(const std::string& path) const;

  /// Row y of the device pixels, DeviceWidth() of them.
  TPixel* ScanLine(int y) { return pixels_ + static_cast<std::ptrdiff_t>(y) * deviceWidth_; }
  const TPixel* ScanLine(int y) const { return pixels_ + static_cast<std::ptrdiff_t>(y) * deviceWidth_; }
  /// RGB of a device pixel inside the bitmap.
  TColor PixelAt(int x, int y) const { return ColorOfPixel(ScanLine(y)[x]); }
  /// A QImage sharing this bitmap's device pixels (valid until the size or scale changes),
  /// with the bitmap's ratio as its device pixel ratio.
  QImage AsImage();
  QImage ToImage() const;  ///< a deep copy
  /// The image's pixels as a bitmap of ratio 1.
  void FromImage(const QImage& image);

 private:
  void Reallocate(int width, int height);
  /// Takes `pixels` (from the pool, the device pixels of `width` x `height` at `scale`) in
  /// place of the current buffer.
  void Adopt(TPixel* pixels, int width, int height, const TDeviceScale& scale);

  int width_ = 0;
  int height_ = 0;
  int deviceWidth_ = 0;
  int deviceHeight_ = 0;
  TDeviceScale scale_;
  TPixel* pixels_ = nullptr;  ///< deviceWidth_ * deviceHeight_ pixels from the buffer pool
  bool borrowed_ = false;     ///< pixels_ belongs to someone else (Borrow)
  std::unique_ptr<TCanvas> canvas_;
};

/// Raw bytes of a compiled-in resource by name (":/res/NAME"); empty when there is none.
QTK_PLATFORM_EXPORT std::optional<std::string> FindResourceData(std::string_view name);
/// Whether that resource is there, without reading it.
QTK_PLATFORM_EXPORT bool HasResource(std::string_view name);

}  // namespace qtk
