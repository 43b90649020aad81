#pragma once
/// \file
/// QtkSwitch: the suite's on/off button as a Qt button. A check box to Qt (checkable, a
/// focus stop that Space toggles, toggled/clicked/pressed/released), drawn and driven by the
/// on/off button itself: its 24 glyph styles, up to four texts around the glyph, radio
/// groups among switches of one parent with the same groupIndex, and a momentary mode.
///
/// \code
/// auto* logging = new QtkSwitch(QStringLiteral("Enable logging"));
/// layout->addWidget(logging);
/// connect(logging, &QtkSwitch::toggled, this, &Window::setLogging);
/// \endcode

#include <QAbstractButton>
#include <QColor>
#include <memory>

#include "qtk_widgets_export.h"

namespace qtk {
class TOnOffBut;
}

class QTK_WIDGETS_EXPORT QtkSwitch : public QAbstractButton {
  Q_OBJECT
  // A switch is always checkable, and its groups are its own (groupIndex).
  Q_PROPERTY(bool checkable READ isCheckable WRITE setCheckable DESIGNABLE false)
  Q_PROPERTY(bool autoExclusive READ autoExclusive WRITE setAutoExclusive DESIGNABLE false)
  Q_PROPERTY(ButtonStyle buttonStyle READ buttonStyle WRITE setButtonStyle)
  Q_PROPERTY(QString text READ text WRITE setText)
  Q_PROPERTY(QString leftText READ leftText WRITE setLeftText)
  Q_PROPERTY(QString rightText READ rightText WRITE setRightText)
  Q_PROPERTY(QString topText READ topText WRITE setTopText)
  Q_PROPERTY(QString bottomText READ bottomText WRITE setBottomText)
  Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
  Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
  Q_PROPERTY(ColorScheme colorScheme READ colorScheme WRITE setColorScheme)
  Q_PROPERTY(FrameStyle frameStyle READ frameStyle WRITE setFrameStyle)
  Q_PROPERTY(bool transparent READ isTransparent WRITE setTransparent)
  Q_PROPERTY(Mode mode READ mode WRITE setMode)
  Q_PROPERTY(bool allowAllOff READ allowAllOff WRITE setAllowAllOff)
  Q_PROPERTY(int groupIndex READ groupIndex WRITE setGroupIndex)

 public:
  enum ButtonStyle {
    UserStyle, CheckBox, RadioButton, SlideTopBottom, SlideLeftRight, ColorSlideTopBottom, ColorSlideLeftRight,
    LedRedGreen, ArrowTopRight, ArrowUpDown, ArrowLeftRight, PedestrianLight, BeveledLed, SmileyYellow,
    SmileyRedGreen, Bulb, ButtonLamp, DriveLeft, DriveRight, User1, User2, User3, User4, User5
  };
  Q_ENUM(ButtonStyle)
  enum FrameStyle { NoFrame, SimpleFrame, LoweredFrame, RaisedFrame, EmbossedFrame, EngravedFrame };
  Q_ENUM(FrameStyle)
  /// BlackWhiteGray frames with fixed greys, SystemColors with the palette's.
  enum ColorScheme { BlackWhiteGray, SystemColors };
  Q_ENUM(ColorScheme)
  /// Latching keeps the state a press gives; Momentary is on only while pressed.
  enum Mode { Latching, Momentary };
  Q_ENUM(Mode)

  /// A check-box switch, off (as a QCheckBox starts), its text on the right of the glyph.
  explicit QtkSwitch(QWidget* parent = nullptr);
  explicit QtkSwitch(const QString& text, QWidget* parent = nullptr);
  ~QtkSwitch() override;

  /// The right text, beside the glyph where a check box has its text.
  void setText(const QString& text);
  QString text() const;

  ButtonStyle buttonStyle() const;
  void setButtonStyle(ButtonStyle style);
  QString leftText() const;
  void setLeftText(const QString& text);
  QString rightText() const;
  void setRightText(const QString& text);
  QString topText() const;
  void setTopText(const QString& text);
  QString bottomText() const;
  void setBottomText(const QString& text);
  /// The switch's face; the palette's button colour until one is set.
  QColor backgroundColor() const;
  void setBackgroundColor(const QColor& color);
  /// The texts' colour; the palette's button text colour until one is set.
  QColor textColor() const;
  void setTextColor(const QColor& color);
  ColorScheme colorScheme() const;
  void setColorScheme(ColorScheme scheme);
  FrameStyle frameStyle() const;
  void setFrameStyle(FrameStyle style);
  bool isTransparent() const;
  void setTransparent(bool on);
  Mode mode() const;
  void setMode(Mode mode);
  bool allowAllOff() const;
  void setAllowAllOff(bool allow);
  /// Switches of one parent widget with the same non-zero index form a radio group.
  int groupIndex() const;
  void setGroupIndex(int index);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  /// The on/off button that draws and drives the switch.
  qtk::TOnOffBut* onOffButton() const;

 public Q_SLOTS:
  /// Refused (the switch stays on) for the switch that is on in a group that must keep one on.
  void setChecked(bool on);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void checkStateSet() override;
  void nextCheckState() override;
  bool hitButton(const QPoint& pos) const override;

 private:
  class Private;
  std::unique_ptr<Private> d;
};
