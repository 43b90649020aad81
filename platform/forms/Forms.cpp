#include "Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "Canvas.h"
#include "FormReader.h"
#include "Menus.h"
#include "Numerics.h"
#include "QtBridge.h"
#include "StdCtrls.h"
#include "SurfaceWidget.h"

namespace qtk {

// ---- the window of a form ----------------------------------------------------------

// The form's surface widget as a top-level window that tells its form when it is closed.
class TFormWidget : public TSurfaceWidget {
 public:
  TFormWidget(TForm* form, QWidget* parent) : TSurfaceWidget(form, parent), form_(form) {}
  void ForgetForm() { form_ = nullptr; }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The form hides itself, so that its Visible stays true to the window.
    event->ignore();
    if (form_) form_->WidgetClosed();
  }

 private:
  TForm* form_;
};

// ---- enumerations ----------------------------------------------------------------

const TEnumInfo& FormBorderStyleInfo() {
  static const TEnumInfo info{"TFormBorderStyle",
                              {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}};
  return info;
}

const TEnumInfo& PositionInfo() {
  static const TEnumInfo info{"TPosition",
                              {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
                               "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"}};
  return info;
}

// ---- TForm -------------------------------------------------------------------------

namespace {
bool Never(const TPersistent&) { return false; }
}  // namespace

const TClassInfo& TForm::StaticClass() {
  static const TClassInfo info(
      "TForm", &TWinControl::StaticClass(),
      {EnumProp<TForm>("BorderStyle", FormBorderStyleInfo(), &TForm::BorderStyle, &TForm::SetBorderStyle)
           .WithDefault(std::int64_t{static_cast<int>(TFormBorderStyle::bsSizeable)}),
       ControlProp("Caption"), ControlProp("Color"), ControlProp("Font"),
       EnumProp<TForm>("Position", PositionInfo(), &TForm::Position, &TForm::SetPosition)
           .WithDefault(std::int64_t{static_cast<int>(TPosition::poDesigned)}),
       ControlProp("PopupMenu"), ControlProp("ShowHint"), ControlProp("Visible").WithDefault(std::int64_t{0}),
       IntProp<TForm>("PixelsPerInch", &TForm::PixelsPerInch, &TForm::SetPixelsPerInch),
       // Stored forms often give the client size; the writer keeps to Width and Height.
       IntProp<TForm>("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth).StoredIf(Never),
       IntProp<TForm>("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight).StoredIf(Never),
       IntProp<TForm>("TextHeight", &TForm::TextHeight, &TForm::SetTextHeight),
       EventProp<TForm>("OnClose", &TForm::OnClose), EventProp<TForm>("OnCreate", &TForm::OnCreate),
       EventProp<TForm>("OnHide", &TForm::OnHide), ControlProp("OnResize"),
       EventProp<TForm>("OnShow", &TForm::OnShow)},
      ComponentFactory<TForm>());
  return info;
}
const TClassInfo& TForm::ClassType() const { return StaticClass(); }

TForm::TForm(TComponent* owner) : TWinControl(owner), pixelsPerInch_(Screen->PixelsPerInch()) {
  SetVisible(false);
  SetParentColor(false);
  SetColor(clBtnFace);
  SetParentFont(false);
  SetBounds(0, 0, 320 + 2 * kFrameWidth, 240 + kCaptionHeight + 2 * kFrameWidth);
  CreateHandle();
}

TForm::~TForm() {
  if (auto* w = dynamic_cast<TFormWidget*>(Widget())) w->ForgetForm();
  Application->FormDestroyed(this);
}

TPoint TForm::FrameSize() const {
  if (borderStyle_ == TFormBorderStyle::bsNone) return {0, 0};
  return {2 * kFrameWidth, 2 * kFrameWidth + kCaptionHeight};
}

TRect TForm::ClientRect() const {
  const TPoint frame = FrameSize();
  return Rect(0, 0, std::max(0, SatSub(Width(), frame.X)), std::max(0, SatSub(Height(), frame.Y)));
}

TRect TForm::WidgetBounds() const {
  const int border = borderStyle_ == TFormBorderStyle::bsNone ? 0 : kFrameWidth;
  const int caption = borderStyle_ == TFormBorderStyle::bsNone ? 0 : kCaptionHeight;
  const TRect client = ClientRect();
  return Bounds(SatAdd(Left(), border), SatAdd(Top(), border + caption), client.Right, client.Bottom);
}

TPoint TForm::WidgetExtent() const {
  const TRect client = ClientRect();
  return {client.Right, client.Bottom};
}

TRect TForm::BoundsFromWidget(const TRect& widgetRect) const {
  const int border = borderStyle_ == TFormBorderStyle::bsNone ? 0 : kFrameWidth;
  const int caption = borderStyle_ == TFormBorderStyle::bsNone ? 0 : kCaptionHeight;
  const TPoint frame = FrameSize();
  return Bounds(widgetRect.Left - border, widgetRect.Top - border - caption,
                static_cast<int>(widgetRect.Width()) + frame.X, static_cast<int>(widgetRect.Height()) + frame.Y);
}

QWidget* TForm::CreateWidget(QWidget* parentWidget) { return new TFormWidget(this, parentWidget); }

void TForm::InitWidget() {
  TWinControl::InitWidget();
  ApplyWindowState();
}

void TForm::ApplyWindowState() {
  QWidget* w = Widget();
  if (!w) return;
  w->setWindowTitle(QString::fromStdString(Caption()));
  w->setWindowFlag(Qt::FramelessWindowHint, borderStyle_ == TFormBorderStyle::bsNone);
  const bool fixed = borderStyle_ != TFormBorderStyle::bsSizeable && borderStyle_ != TFormBorderStyle::bsSizeToolWin;
  const TRect client = ClientRect();
  if (fixed) {
    w->setFixedSize(client.Right, client.Bottom);
  } else {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  if (style == borderStyle_) return;
  const bool wasVisible = Widget() && Widget()->isVisible();
  borderStyle_ = style;
  ApplyWindowState();
  // Changing window flags hides a top-level widget.
  if (wasVisible) Widget()->show();
}

void TForm::TextChanged() {
  TWinControl::TextChanged();
  if (Widget()) Widget()->setWindowTitle(QString::fromStdString(Caption()));
}

void TForm::FontChanged() {
  TWinControl::FontChanged();
  Application->FormFontChanged(this);
}

void TForm::VisibleChanged() {
  TWinControl::VisibleChanged();
  if (IsLoading()) return;
  if (Visible())
    OnShow(this);
  else
    OnHide(this);
}

void TForm::Show() {
  if (position_ == TPosition::poScreenCenter || position_ == TPosition::poDesktopCenter ||
      (position_ == TPosition::poMainFormCenter && !Application->MainForm())) {
    SetBounds(ClampToInt((std::int64_t{Screen->Width()} - Width()) / 2),
              ClampToInt((std::int64_t{Screen->Height()} - Height()) / 2), Width(), Height());
  } else if (position_ == TPosition::poMainFormCenter && Application->MainForm() != this) {
    const TForm* main = Application->MainForm();
    SetBounds(ClampToInt(main->Left() + (std::int64_t{main->Width()} - Width()) / 2),
              ClampToInt(main->Top() + (std::int64_t{main->Height()} - Height()) / 2), Width(), Height());
  }
  KeepOnScreen();
  SetVisible(true);
  if (Widget()) {
    Widget()->raise();
    Widget()->activateWindow();
    // A window opens with the keyboard on the first control in tab order.
    if (!Widget()->focusWidget())
      if (TWinControl* first = FindFirstTabStop()) first->SetFocus();
  }
}

// A screen of the same size in device pixels has fewer logical ones at a higher device
// pixel ratio, where a designed place may put part of the window off the screen: the
// window moves in as far as it fits (a window larger than the screen keeps its top-left
// corner on it), on the screen that holds its centre or else the primary one.
void TForm::KeepOnScreen() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  const TRect outer = BoundsRect();
  const QPoint centre(ToQtCoord((std::int64_t{outer.Left} + outer.Right) / 2),
                      ToQtCoord((std::int64_t{outer.Top} + outer.Bottom) / 2));
  const QScreen* screen = QGuiApplication::screenAt(centre);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  auto place = [](std::int64_t at, std::int64_t size, std::int64_t from, std::int64_t to) {
    return ClampToInt(std::clamp(at, from, std::max(from, to - size)));
  };
  SetBounds(place(outer.Left, outer.Width(), room.left(), std::int64_t{room.left()} + room.width()),
            place(outer.Top, outer.Height(), room.top(), std::int64_t{room.top()} + room.height()), Width(), Height());
}

void TForm::Hide() { SetVisible(false); }

void TForm::Close() {
  if (closing_) return;
  if (Widget())
    Widget()->close();
  else
    WidgetClosed();
}

void TForm::WidgetClosed() {
  if (closing_) return;
  closing_ = true;
  OnClose(this);
  SetVisible(false);
  closing_ = false;
  if (Application->MainForm() == this) Application->Terminate();
}

int TForm::TextHeight() const { return textHeight_ > 0 ? textHeight_ : FontTextHeight(*Font()); }

int FontTextHeight(const TFont& font) {
  TCanvas canvas;
  canvas.Font()->Assign(&font);
  return canvas.TextHeight("0");
}

namespace {
// Text whose width stands for the width of a font's text in general.
constexpr std::string_view kWidthSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

struct TTextExtent {
  int Width, Height;
};
TTextExtent ExtentOf(const TFont& font) {
  TCanvas canvas;
  canvas.Font()->Assign(&font);
  return {canvas.TextWidth(kWidthSample), canvas.TextHeight("0")};
}
}  // namespace

int FittedFontHeight(const TFont& font, int m, int d) {
  const int height = font.Height();
  if (m == d || d <= 0 || height == 0) return height;
  const TTextExtent designed = ExtentOf(font);
  TFont probe;
  probe.Assign(&font);
  int fitted = MulDiv(height, m, d);
  // Hinting widens small sizes unevenly: step down until the text grows no more than the layout.
  for (;;) {
    probe.SetHeight(fitted);
    const TTextExtent e = ExtentOf(probe);
    const bool fits = std::int64_t{e.Width} * d <= std::int64_t{designed.Width} * m &&
                      std::int64_t{e.Height} * d <= std::int64_t{designed.Height} * m;
    if (fits || std::abs(fitted) <= 1) return fitted;
    fitted += fitted < 0 ? 1 : -1;
  }
}

void TForm::ScaleChildren(TWinControl* parent, int m, int d, const std::function<int(const TFont&)>& fontHeight) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    // Scaling the edges keeps controls that touch touching.
    const TRect b = c->BoundsRect();
    const int left = MulDivClamped(b.Left, m, d);
    const int top = MulDivClamped(b.Top, m, d);
    c->SetBounds(left, top, SatSub(MulDivClamped(b.Right, m, d), left), SatSub(MulDivClamped(b.Bottom, m, d), top));
    c->ScaleContent(m, d);
    if (!c->ParentFont()) c->Font()->SetHeight(fontHeight(*c->Font()));
    // A list's rows hold a line of the control's font.
    if (auto* combo = dynamic_cast<TCustomComboBox*>(c)) combo->SetItemHeight(MulDivClamped(combo->ItemHeight(), m, d));
    if (auto* w = dynamic_cast<TWinControl*>(c)) ScaleChildren(w, m, d, fontHeight);
  }
}

void TForm::ScaleBy(int m, int d) {
  if (m == d || d == 0) return;
  const TAnchorHold hold(this);
  ScaleChildren(this, m, d, [m, d](const TFont& f) { return MulDiv(f.Height(), m, d); });
  const TPoint frame = FrameSize();
  SetBounds(Left(), Top(), SatAdd(MulDivClamped(ClientWidth(), m, d), frame.X),
            SatAdd(MulDivClamped(ClientHeight(), m, d), frame.Y));
  Font()->SetHeight(MulDiv(Font()->Height(), m, d));
}

// Positions and sizes follow the ratio of the resolutions, so the layout keeps its
// proportions; each font takes the largest height whose text grows no more than that, so
// every text keeps the room it was designed with. Below the design resolution nothing
// shrinks: fixed-size bitmaps (glyphs of 16 pixels in 17-pixel controls) and the design's
// text would no longer fit.
void TForm::ScaleToScreen() {
  const int screenPpi = Screen->PixelsPerInch();
  if (pixelsPerInch_ <= 0 || pixelsPerInch_ == screenPpi) return;
  const int m = std::max(screenPpi, pixelsPerInch_), d = pixelsPerInch_;
  const auto fitted = [m, d](const TFont& f) { return FittedFontHeight(f, m, d); };
  const TAnchorHold hold(this);
  if (m != d) {
    ScaleChildren(this, m, d, fitted);
    const TPoint frame = FrameSize();
    SetBounds(Left(), Top(), SatAdd(MulDivClamped(ClientWidth(), m, d), frame.X),
              SatAdd(MulDivClamped(ClientHeight(), m, d), frame.Y));
  }
  Font()->SetPixelsPerInch(screenPpi);
  Font()->SetHeight(fitted(*Font()));
  pixelsPerInch_ = screenPpi;
  textHeight_ = FontTextHeight(*Font());
}

// ---- TApplication ------------------------------------------------------------------

namespace {
char kProgramName[] = "qtk";
char* gArgv[] = {kProgramName, nullptr};

TApplication& TheApplication() {
  // Never destroyed: forms are freed when Run ends, while everything they use still lives.
  static auto* app = new TApplication(nullptr);
  return *app;
}
TScreen& TheScreen() {
  static auto* screen = new TScreen;
  return *screen;
}
}  // namespace

TApplication* const Application = &TheApplication();
TScreen* const Screen = &TheScreen();

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
  SetApplicationHooks({.ShowHint = [this] { return showHint_; },
                       .Hint = [this](const std::string& hint) { SetHint(hint); },
                       .Help = [this](TControl* c) { OnHelp(c, c->HelpType(), c->HelpKeyword(), c->HelpContext()); }});
}

void TApplication::SetHint(const std::string& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  OnHint(this);
}

TApplication::~TApplication() {
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
}

void TApplication::Initialize() { Initialize(argc_, gArgv); }

namespace {
// The window icon, decoded only when a platform first asks for its pixels: a headless
// window never does, and decoding costs more than the rest of a small window's start.
class TDeferredIcon final : public QIconEngine {
 public:
  explicit TDeferredIcon(QString path) : path_(std::move(path)) {}
  QIconEngine* clone() const override { return new TDeferredIcon(path_); }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  bool isNull() override { return false; }
  QString key() const override { return QStringLiteral("TDeferredIcon"); }

 private:
  const QIcon& Icon() {
    if (!icon_) icon_ = QIcon(path_);
    return *icon_;
  }
  QString path_;
  std::optional<QIcon> icon_;
};
}  // namespace

void TApplication::Initialize(int& argc, char** argv) {
  // A program's own QApplication keeps its settings: the suite changes nothing
  // application-wide (a form's window ignores its close event, so the last one closing
  // never ends the program; closing the main form ends Run).
  // Qt's high-DPI scaling stays as the program and the desktop set it: forms scale by the
  // screen's logical resolution, Qt by its device pixel ratio, and the controls draw their
  // surfaces in device pixels.
  if (!QApplication::instance()) app_ = std::make_unique<QApplication>(argc, argv);
  SetFontPixelsPerInch(Screen->PixelsPerInch());
  FollowApplicationPalette();
  RegisterFormClasses();
  if (QApplication::windowIcon().isNull() && QFile::exists(":/res/MAINICON"))
    QApplication::setWindowIcon(QIcon(new TDeferredIcon(":/res/MAINICON")));
}

TForm* TApplication::CreateForm(const TClassInfo& cls, TForm** reference) {
  if (!cls.InheritsFrom(TForm::StaticClass()) || !cls.CanCreate())
    throw EInvalidOperation(Fmt("%s is not a form class that can be created", {cls.Name()}));
  auto* form = static_cast<TForm*>(cls.Create(this));
  ReadForm(form, [reference, form](bool read) {
    if (reference) *reference = read ? form : nullptr;
  });
  return form;
}

void TApplication::ReadForm(TForm* form, const std::function<void(bool)>& refer) {
  refer(true);
  try {
    SetUpForm(form);
  } catch (...) {
    refer(false);
    throw;
  }
}

void TApplication::SetUpForm(TForm* form) {
  std::string resource = form->ClassName();
  std::transform(resource.begin(), resource.end(), resource.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (!mainForm_) firstForm_ = form;
  try {
    ReadComponentResource(form, resource);
  } catch (...) {
    firstForm_ = nullptr;
    delete form;
    throw;
  }
  firstForm_ = nullptr;
  if (!mainForm_) {
    mainForm_ = form;
    terminated_ = false;  // a new main form starts a new run
  }
  form->OnCreate(form);
}

void TApplication::FormDestroyed(TForm* form) {
  if (mainForm_ == form) mainForm_ = nullptr;
}

// Qt lays out some text in the application font before a widget takes its own (a line edit
// does so in its constructor) and shows it in its tooltips, menus and dialogs. Following
// the main form's font makes those match the windows, and a program whose controls all
// show the form's font loads that one font, not a second one that nothing shows. The form
// file sets the font before the controls are made, so no widget is told of the change.
void TApplication::FormFontChanged(const TForm* form) {
  if (!app_ || (form != mainForm_ && form != firstForm_)) return;
  const QFont font = ToQFont(*form->Font());
  if (QApplication::font() != font) QApplication::setFont(font);
}

void TApplication::Run() {
  if (!QApplication::instance()) Initialize();
  for (int i = 0; i < ComponentCount() && !mainForm_; ++i) mainForm_ = dynamic_cast<TForm*>(Components(i));
  if (mainForm_) FormFontChanged(mainForm_);  // a form made in code becomes the main form only now
  if (mainForm_ && !terminated_) {
    running_ = true;
    mainForm_->Show();
    if (!terminated_) QApplication::exec();
    running_ = false;
  }
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
}

void TApplication::Terminate() {
  terminated_ = true;
  if (running_) QCoreApplication::exit(0);
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// ---- TScreen -----------------------------------------------------------------------

int TScreen::PixelsPerInch() const {
  if (ppi_ > 0) return ppi_;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      return std::max(1, static_cast<int>(std::lrint(screen->logicalDotsPerInch())));
  return 96;
}

void TScreen::SetPixelsPerInch(int ppi) {
  ppi_ = ppi;
  SetFontPixelsPerInch(PixelsPerInch());
}

int TScreen::Width() const {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->geometry().width();
  return 0;
}

int TScreen::Height() const {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->geometry().height();
  return 0;
}

// ---- registration --------------------------------------------------------------------

void RegisterFormClasses() {
  RegisterStdControls();
  RegisterMenus();
  RegisterClass(TForm::StaticClass());
}

}  // namespace qtk
