#pragma once
/// \file
/// TOnOffBut: a two-state switch drawn from bitmap glyph cells (on or off, enabled or
/// disabled), with up to four texts around the glyph, radio groups among siblings with the
/// same GroupIndex, and a momentary speed mode. Paint composes the picture and a mask off
/// screen and puts them on the parent's surface in one transfer (two when see-through).
///
/// \code
/// auto* lamp = new qtk::TOnOffBut(form);
/// lamp->SetParent(form);
/// lamp->SetBounds(8, 8, 120, 20);
/// lamp->SetButtonStyle(qtk::TOnOffButStyle::oobsLedRedGreen);
/// lamp->SetRightText("Power");
/// lamp->OnClick = qtk::TNotifyEvent([lamp](qtk::TObject*) { StartMotor(lamp->OnOff()); });
/// \endcode

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "Bitmap.h"
#include "Controls.h"
#include "QTK_qtkbase.h"
#include "qtk_components_export.h"

namespace qtk {

enum class TOnOffButStyle : std::uint8_t {
  oobsUser, oobsCheckbox, oobsRadioBut, oobsSlideTB, oobsSlideLR, oobsColSlideTB, oobsColSlideLR,
  oobsLedRedGreen, oobsArrowTopRgt, oobsArrowUpDown, oobsArrowLeftRight, oobsTrafficLPed, oobsBeveledLed,
  oobsSmileyYellow, oobsSmileyRedGrn, oobsBulb, oobsButLamp, oobsHDLeft, oobsHDRight,
  oobsUser1, oobsUser2, oobsUser3, oobsUser4, oobsUser5
};
enum class TOOButMouseAction : std::uint8_t { oomaNone, oomaFocused, oomaPlain };
enum class TOOButMode : std::uint8_t { oobmNormalBut, oobmSpeedBut };

QTK_COMPONENTS_EXPORT const TEnumInfo& OnOffButStyleInfo();
QTK_COMPONENTS_EXPORT const TEnumInfo& OOButMouseActionInfo();
QTK_COMPONENTS_EXPORT const TEnumInfo& OOButModeInfo();

/// Glyph cell pixels of this colour are not drawn: they show the background or the parent.
inline constexpr TColor kGlyphKeyColor = 0xEBBEEB;

/// The resource name of a style's glyph strip; empty for oobsUser and unknown values. The
/// same strip at two and three device pixels to each pixel is NAME@2x and NAME@3x.
QTK_COMPONENTS_EXPORT std::string_view GlyphStripName(TOnOffButStyle style);

/// Fills the device pixels of `dest` from those of `source` by area: each destination pixel
/// takes the source pixels it covers, weighted by how much of each it covers, with pixels
/// of the key colour as transparent. It shows the key where less than half of it is
/// covered by other pixels, else the weighted mean of their colours (never the key itself).
QTK_COMPONENTS_EXPORT void ResampleGlyph(const TBitmap& source, TBitmap& dest);

/// Where a text of the given size starts (its top-left corner) on a button `width` wide
/// whose glyph lies at leftSpace + 1, topSpace + 1 and is glyphWidth x glyphHeight.
/// Coordinates beyond +-2^30 stop there: such a text lies far outside any button.
enum class TOnOffTextSide { Left, Right, Top, Bottom };
struct QTK_COMPONENTS_EXPORT TOnOffLayout {
  int Width, LeftSpace, TopSpace, GlyphWidth, GlyphHeight;
};
QTK_COMPONENTS_EXPORT
TPoint OnOffTextOrigin(TOnOffTextSide side, TAlignment alignment, int textWidth, int textHeight,
                       const TOnOffLayout& layout);

class QTK_COMPONENTS_EXPORT TOnOffBut : public TGraphicControl {
  QTK_CLASS_INFO();

 public:
  explicit TOnOffBut(TComponent* owner);
  ~TOnOffBut() override;

  void Assign(const TPersistent* source) override;
  void Paint() override;
  /// Unless see-through the button covers its rectangle with its picture.
  bool PaintsOpaque() const override { return !transparent_ && !Loading(); }
  /// Scales the glyph's place (LeftSpace, TopSpace) by m / d, while AutoCenter is off no
  /// further than the scaled size, as the setters take it. Above the design resolution
  /// the glyphs of the suite's own styles grow as much (never below their cells' size), and
  /// come from the larger strips.
  void ScaleContent(int m, int d) override;
  /// A space that centring left negative before a stored AutoCenter = False turned it off
  /// becomes 0: a file cannot hold it, as the setters ignore negative spaces.
  void Loaded() override;

  bool OnOff() const { return onOff_; }
  void SetOnOff(bool on);  ///< keeps a locked group's button on; notifies the group when on
  bool AllowAllOff() const { return allowAllOff_; }
  void SetAllowAllOff(bool allow);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index);
  TOOButMode Mode() const { return mode_; }
  void SetMode(TOOButMode mode);  ///< acts on every write; speed mode turns the button off
  TOOButMouseAction MouseAction() const { return mouseAction_; }
  void SetMouseAction(TOOButMouseAction action) { mouseAction_ = action; }

  /// The style's strip is loaded anew on every change; a missing strip raises
  /// EResNotFound with the style already stored and the old cells kept.
  TOnOffButStyle ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TOnOffButStyle style);
  /// The glyph's size on the button: its cells' size, larger on a scaled form (ScaleContent).
  int GlyphWidth() const { return glyphWidth_; }
  int GlyphHeight() const { return glyphHeight_; }
  /// Cell `index` = OnOff * 2 + enabled, as cut from the strip. The cells of a style's
  /// strip are read once for the program and shared by all its buttons.
  const TBitmap& CellImage(int index) const;
  /// The cell as it goes onto a surface of `scale` at its glyph's size: device pixels from
  /// the style's strip of the next larger number of device pixels to each pixel (1, 2 or
  /// 3), scaled down by area where the glyph's device pixels are fewer; a strip of the
  /// program's own (and oobsUser's) grows pixel for pixel as the surface copies it.
  const TBitmap& DeviceCell(int index, const TDeviceScale& scale);
  /// Cuts a strip of 2 x 2 cells (on left, off right, enabled top, disabled bottom) into the
  /// cells; odd sizes drop the last column or row. Records the cell size. A strip that a
  /// program cuts is its own: it has no larger sets.
  void CutGlyphStrip(const TBitmap& strip);

  /// Distances from the left and top edge to the glyph; negative writes are ignored, larger
  /// ones lowered to the size, and while AutoCenter is on every write recentres instead.
  int LeftSpace() const { return leftSpace_; }
  void SetLeftSpace(int space);
  int TopSpace() const { return topSpace_; }
  void SetTopSpace(int space);
  /// The spaces as a form file keeps them. While AutoCenter is on and the glyph is zoomed
  /// (on a scaled form), the centre of the glyph at its cells' size: reading a file centres
  /// the glyph whatever spaces it gives, and the zoom came from this form's scaling, which
  /// a file written at the screen's resolution does not repeat.
  TPoint StoredSpaces() const;
  bool AutoCenter() const { return autoCenter_; }
  void SetAutoCenter(bool on);
  /// Puts the glyph in the middle (spaces may turn negative); no repaint.
  void CenterGlyph();

  const std::string& LeftText() const { return texts_[0]; }
  void SetLeftText(const std::string& text) { SetText(0, text); }
  const std::string& RightText() const { return texts_[1]; }
  void SetRightText(const std::string& text) { SetText(1, text); }
  const std::string& TopText() const { return texts_[2]; }
  void SetTopText(const std::string& text) { SetText(2, text); }
  const std::string& BottomText() const { return texts_[3]; }
  void SetBottomText(const std::string& text) { SetText(3, text); }
  TAlignment LeftTextAlignment() const { return alignments_[0]; }
  void SetLeftTextAlignment(TAlignment a) { SetAlignment(0, a); }
  TAlignment RightTextAlignment() const { return alignments_[1]; }
  void SetRightTextAlignment(TAlignment a) { SetAlignment(1, a); }
  TAlignment TopTextAlignment() const { return alignments_[2]; }
  void SetTopTextAlignment(TAlignment a) { SetAlignment(2, a); }
  TAlignment BottomTextAlignment() const { return alignments_[3]; }
  void SetBottomTextAlignment(TAlignment a) { SetAlignment(3, a); }

  TColor ColorBackgnd() const { return colorBackgnd_; }
  void SetColorBackgnd(TColor color);
  TColor ColorText() const { return colorText_; }
  void SetColorText(TColor color);
  /// csSystem frames with the desktop's button shadow and highlight, csBWG with fixed greys.
  TColorScheme ColorScheme() const { return colorScheme_; }
  void SetColorScheme(TColorScheme scheme);
  TFrameStyle FrameStyle() const { return frameStyle_; }
  void SetFrameStyle(TFrameStyle style);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);

  /// The button's own enabled flag decides its look; writing it (on every write) also sets
  /// the platform's, which decides whether the mouse reaches the button.
  bool Enabled() const { return ownEnabled_; }
  void SetEnabled(bool enabled) override;

  /// White where the parent shows through the button's picture, black where the button
  /// draws: the mask of the picture the button paints as it is now, which after a paint is
  /// the one that paint used (made when asked for; a button keeps no mask between paints).
  /// It covers the part of the button that its parent can show (VisibleRect), which is the
  /// whole button unless the button reaches beyond its parent; empty while the button
  /// cannot paint.
  const TBitmap& MaskBitmap() const;

  /// For code beside the form's events. OnOffChanged comes with every change of OnOff:
  /// the user's, a program's, a group's, a mode's or an Assign's. Pressed and Released come
  /// with each press and release that the button accepts (MouseAction), Clicked with OnClick.
  TMulticastEvent<TObject*, bool> OnOffChanged;
  TMulticastEvent<TObject*> Pressed, Released, Clicked;

  /// What a button does when `sender`, a button of its group, turned on or changed the
  /// group's AllowAllOff: it turns off if both are on, and takes the sender's AllowAllOff.
  /// The parent's broadcast calls it for siblings; a program calls it for a group that spans
  /// parents (the switches of Qt widgets, each on a form of its own).
  void FollowGroup(const TOnOffBut& sender);

  /// A check box; a radio button in a group that keeps one button on (AllowAllOff off); a
  /// toggle button in the speed mode. Named by its texts (top, left, right, bottom), else as
  /// any control. Its action is a click, unless the mouse does nothing (oomaNone).
  TAccessibleInfo AccessibleInfo() const override;
  /// What a left click on the glyph's middle does, with its mouse events.
  void DoAccessibleAction() override;

  void Dispatch(TMessage& message) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  /// The platform's click detection raises nothing: OnClick comes from an accepted release.
  void Click() override {}

 protected:
  void AssignTo(TPersistent* dest) const override;

 private:
  struct TGlyphCells;  ///< four cells of one size, never changed once cut
  void LoadStyleGlyphs();
  void UseCells(std::shared_ptr<const TGlyphCells> cells);
  void SizeGlyph();
  void NotifyGroup();
  void ButtonPressed(TMessage& message);
  void HandleResize();
  bool Accepts(TMouseButton button, int x, int y) const;
  void SetText(int side, const std::string& text);
  /// Paints the new state at once and tells assistive technology.
  void ShowSwitched();
  void SetAlignment(int side, TAlignment alignment);
  /// Composes the picture and its mask of the part the parent shows, `part`; false when the
  /// button shows nothing.
  bool Compose(TBitmap& composition, TBitmap& mask, TRect& part);
  void DrawLayerText(TBitmap& composition, TBitmap& mask, int x, int y, const std::string& text, TColor color);
  void KeyPass(TBitmap& composition, TBitmap& mask, const TRect& glyph);

  bool allowAllOff_ = true;
  bool autoCenter_ = true;
  std::array<std::string, 4> texts_;  ///< left, right, top, bottom
  std::array<TAlignment, 4> alignments_{TAlignment::taRightJustify, TAlignment::taLeftJustify,
                                        TAlignment::taCenter, TAlignment::taCenter};
  TOnOffButStyle buttonStyle_ = TOnOffButStyle::oobsColSlideLR;
  TColor colorBackgnd_ = clBtnFace;
  TColorScheme colorScheme_ = TColorScheme::csBWG;
  TColor colorShadow_ = clGray;
  TColor colorHighlight_ = clWhite;
  TColor colorDark_ = clBlack;
  TColor colorText_ = clBlack;
  bool ownEnabled_ = true;
  TFrameStyle frameStyle_ = TFrameStyle::fsLowered;
  int groupIndex_ = 0;
  int leftSpace_ = 35;
  TOOButMode mode_ = TOOButMode::oobmNormalBut;
  TOOButMouseAction mouseAction_ = TOOButMouseAction::oomaFocused;
  bool onOff_ = true;
  int topSpace_ = 18;
  bool transparent_ = false;

  std::shared_ptr<const TGlyphCells> cells_;  ///< a style's are shared by all its buttons
  std::string_view stripName_;  ///< the style's strip, with its larger sets; empty for the program's own
  int cellWidth_ = 0;
  int cellHeight_ = 0;
  double scaledBy_ = 1;  ///< the product of ScaleContent's factors
  int glyphWidth_ = 0;
  int glyphHeight_ = 0;
  std::array<std::unique_ptr<TBitmap>, 4> deviceCells_;  ///< DeviceCell's pictures at their device size
  mutable std::unique_ptr<TBitmap> shownMask_;  ///< MaskBitmap's, until the next paint
};

/// Makes TOnOffBut known to form files.
QTK_COMPONENTS_EXPORT void RegisterOnOffBut();

}  // namespace qtk
