#pragma once
/// \file
/// TColSel: a drop-down list of colours. It keeps a table of 255 entries (colour, name,
/// custom mark); the first NumColors are the rows, each drawn as a colour bar and the
/// colour's name. Picking a row, typing its name or setting SelColor selects an entry; an
/// unlisted SelColor takes the selected entry's place. A program may mark entries as custom:
/// their bar carries a mark, and dropping the list down with the pointer over the bar lets
/// the user choose the entry's colour in the colour dialog.
///
/// \code
/// auto* colours = new qtk::TColSel(form);
/// colours->SetParent(form);
/// colours->SetBounds(8, 40, 145, 24);
/// colours->SetNumColors(20);  // a selector made in code has no rows until this
/// colours->SetSelColor(qtk::clSilver);
/// colours->OnChange = qtk::TNotifyEvent([=](qtk::TObject*) { label->SetColor(colours->SelColor()); });
/// \endcode

#include <array>
#include <string>

#include "Colors.h"
#include "StdCtrls.h"
#include "qtk_components_export.h"

namespace qtk {

/// Raised with the name newly formed for an entry; the handler may replace it.
using TOnColorNameChangeEvent = TEvent<TObject*, std::string&>;

inline constexpr int kColSelEntries = 255;

/// The pen colour of a custom entry's mark over a bar of `color`: black over bright colours
/// (sqrt(r² + 2g² + b²) / 2 above 180), white over the others.
QTK_COMPONENTS_EXPORT TColor CustomMarkPenColor(TColor color);

/// How the selector draws one row: the look DrawItem passes for an entry.
struct QTK_COMPONENTS_EXPORT TColorRowLook {
  int BarWidth = 30;
  bool Enabled = true;
  TColor Background = clWindow;  ///< behind the name
  bool Custom = false;           ///< a mark over the bar (bars 12 pixels wide or more)
  bool RightToLeft = false;      ///< mirrored: the bar at the right, the name right-aligned before it
};

/// Draws a row of the selector in `rect` of `canvas`: a framed colour bar and the name beside
/// it, as the selector's list shows them (right to left, the row's mirror image, but for the
/// name's glyphs). Keeps the canvas's brush and font colours.
QTK_COMPONENTS_EXPORT
void DrawColorRow(TCanvas* canvas, const TRect& rect, TColor color, std::string_view name, const TColorRowLook& look);

class QTK_COMPONENTS_EXPORT TColSel : public TCustomComboBox {
  QTK_CLASS_INFO();

 public:
  explicit TColSel(TComponent* owner);  ///< 20 colours, bar width 30; no rows until Loaded or NumColors

  /// Rows 1 .. NumColors of the table; 1 .. 255, other values are ignored. Every write rebuilds
  /// the list and selects entry 1.
  int NumColors() const { return numColors_; }
  void SetNumColors(int count);
  /// Width of the colour bar; negative values are ignored.
  int ColorBarWidth() const { return colorBarWidth_; }
  void SetColorBarWidth(int width);
  /// The selected entry's colour as stored (system colours unresolved). Setting selects the
  /// first listed entry of the same RGB value; an unlisted colour overwrites the selected
  /// entry and names it. Raises neither OnClick nor OnChange.
  TColor SelColor() const { return entries_[selected_ - 1].color; }
  void SetSelColor(TColor color);
  /// 1-based, normally the selected row + 1.
  int SelectedEntry() const { return selected_; }

  /// The entry table, 1-based; entries outside 1 .. 255 read as black, unnamed, not custom.
  TColor EntryColor(int entry) const;
  std::string EntryName(int entry) const;
  /// Custom entries carry a mark on their bar and open the colour dialog when the list is
  /// dropped down with the pointer over the bar. Entries outside 1 .. 255 are ignored.
  void SetCustomColor(int entry, bool on);
  bool IsCustomColor(int entry) const;
  /// Whether the pointer was over the colour bar at its last move over the closed control.
  bool BarHover() const { return barHover_ != 0; }

  void SetEnabled(bool enabled) override;
  void Loaded() override;
  void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
  void Click() override;
  void DropDown() override;
  void MouseMove(TShiftState shift, int x, int y) override;

  TOnColorNameChangeEvent OnColorNameChange;
  /// For code beside the form's events: comes once the selected colour or its name changed,
  /// by the user (a pick, typing, the colour dialog) or by a program (SelColor, NumColors).
  TMulticastEvent<TObject*> SelectionChanged;

 private:
  struct Entry {
    TColor color = clBlack;
    std::string name;
    bool custom = false;
  };
  static bool ValidEntry(int entry) { return entry >= 1 && entry <= kColSelEntries; }
  void RebuildList();
  /// Names `entry` after its colour resolved to RGB, as OnColorNameChange leaves the name.
  void NameEntry(Entry& entry);
  void RepaintNow();
  void EditCustomEntry(int entry);
  /// Raises SelectionChanged when the selected colour or name differs from the last seen.
  void NoteSelection();

  std::array<Entry, kColSelEntries> entries_;
  int numColors_ = 20;
  int selected_ = 1;
  int colorBarWidth_ = 30;
  int barHover_ = 0;
  bool enabled_ = true;
  TColor seenColor_ = clBlack;  ///< the selection SelectionChanged last reported
  std::string seenName_ = "clBlack";
};

/// Registers TColSel for form files.
QTK_COMPONENTS_EXPORT void RegisterColSel();

}  // namespace qtk
