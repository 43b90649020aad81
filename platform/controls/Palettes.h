#pragma once
/// \file
/// System colours from Qt palettes, and the dark palette.
///
/// A form's window shows the system colours (clBtnFace ... clWindowText) of its palette:
/// the application's, that is the desktop's or one the program sets, or a palette set on a
/// widget that hosts the form (TFormHost). When that palette changes, at run time or with
/// the desktop's theme, the form and every control on it repaint in the new colours.
/// Stored values keep their identifiers: a control whose Color is clBtnFace stays so.
///
/// \code
/// QApplication::setPalette(qtk::DarkPalette());  // every form turns dark in its next frame
/// mainWindow.setPalette(qtk::DarkPalette());     // or only the forms hosted in mainWindow
/// \endcode
///
/// Headless (Qt's offscreen platform) the palette an application starts with stands for the
/// classic grey desktop of DefaultSysColors, so that pictures do not depend on the machine;
/// a palette the program sets is followed there too.

#include <QPalette>

#include "Colors.h"
#include "qtk_platform_export.h"

namespace qtk {

/// The system colours that `palette` defines (its active colours; the grey text is its
/// disabled text). Those that no palette colour stands for (desktop background, inactive
/// caption and its text, window borders, caption gradients) keep their classic values.
QTK_PLATFORM_EXPORT TSysColors SysColorsOf(const QPalette& palette);

/// A dark palette: Qt's Fusion dark colours, with a lighter grey text and a darker
/// highlight, so that each text colour reads at 4.5:1 or more (WCAG) on the background it
/// is drawn on. Every role is set in every colour group.
QTK_PLATFORM_EXPORT QPalette DarkPalette();

}  // namespace qtk
