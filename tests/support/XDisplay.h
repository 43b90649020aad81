#pragma once
// A real X server for one test: Xvfb at a given resolution (Xft.dpi), a program started on
// it through Qt's xcb platform, real X input through xdotool and pictures of the screen
// through xwd. Tests skip when the tools are missing or the server cannot start.
//
//   TXDisplay x(120);
//   if (!x.Running()) GTEST_SKIP() << x.Error();
//   ASSERT_TRUE(x.Launch(QTK_DEMO_PATH, "Rotatable Label"));
//   x.Click({20, 30});                      // in the window's client coordinates
//   x.Key("End");
//   x.Send("dark\n");                       // to the program's standard input
//   const QImage shot = x.WindowShot();     // the window's client area as the screen shows it

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QThread>
#include <cstdint>
#include <memory>
#include <string>
#include <unistd.h>

namespace qtk::test {

class TXDisplay {
 public:
  explicit TXDisplay(int ppi, QSize screen = {1280, 1024}) {
    for (const char* tool : {"Xvfb", "xdotool", "xwd", "xrdb"})
      if (QStandardPaths::findExecutable(tool).isEmpty()) {
        error_ = std::string("no X server test here: ") + tool + " is not installed (scripts/setup.sh installs it)";
        return;
      }
    for (int n = 90 + getpid() % 100, tries = 0; tries < 50; ++n, ++tries) {
      if (QFile::exists(QString("/tmp/.X%1-lock").arg(n))) continue;
      display_ = QString(":%1").arg(n);
      server_ = std::make_unique<QProcess>();
      server_->setProcessChannelMode(QProcess::MergedChannels);
      server_->start("Xvfb", {display_, "-screen", "0", QString("%1x%2x24").arg(screen.width()).arg(screen.height()),
                              "-nolisten", "tcp", "-noreset", "-dpi", QString::number(ppi)});
      if (server_->waitForStarted(5000) && WaitForServer()) break;
      server_->kill();
      server_->waitForFinished(2000);
      server_.reset();
    }
    if (!server_) {
      error_ = "no X server test here: Xvfb did not start";
      return;
    }
    // Qt reads the desktop's resolution from the X resources, as on a real desktop.
    QProcess xrdb;
    xrdb.setProcessEnvironment(Environment());
    xrdb.start("xrdb", {"-nocpp", "-merge"});
    xrdb.write(QString("Xft.dpi: %1\n").arg(ppi).toLatin1());
    xrdb.closeWriteChannel();
    xrdb.waitForFinished(5000);
  }

  ~TXDisplay() {
    for (auto* p : {program_.get(), server_.get()}) End(p);
  }
  TXDisplay(const TXDisplay&) = delete;
  TXDisplay& operator=(const TXDisplay&) = delete;

  bool Running() const { return server_ && server_->state() == QProcess::Running; }
  const std::string& Error() const { return error_; }
  // What a program on this display is started with.
  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    env.insert("QT_QPA_PLATFORM", "xcb");
    return env;
  }

  // Starts `program` (with the environment's `settings` added, "NAME=VALUE" each) and waits
  // until its window titled `title` is shown and painted.
  bool Launch(const QString& program, const QString& title, const QStringList& args = {},
              const QStringList& settings = {}) {
    End(program_.get());  // the program started before
    program_ = std::make_unique<QProcess>();
    window_.clear();
    QProcessEnvironment env = Environment();
    for (const QString& setting : settings) env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    program_->setProcessEnvironment(env);
    program_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program_->start(program, args);
    if (!program_->waitForStarted(5000)) return Fail("cannot start " + program.toStdString());
    QElapsedTimer timer;
    timer.start();
    while (window_.isEmpty() && timer.elapsed() < 15000) {
      window_ = Tool("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"}).section('\n', 0, 0);
      if (window_.isEmpty()) QThread::msleep(100);
    }
    if (window_.isEmpty()) return Fail("no window '" + title.toStdString() + "' appeared");
    Settle();
    return true;
  }

  // The window's client area on the screen.
  QRect WindowRect() const {
    const QString shell = Tool("xdotool", {"getwindowgeometry", "--shell", window_});
    auto value = [&](const char* key) {
      for (const QString& line : shell.split('\n'))
        if (line.startsWith(QString(key) + "=")) return line.section('=', 1).toInt();
      return -1;
    };
    return {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
  }

  // Real X input, at points of the window's client area.
  void Click(QPoint p) {
    const QRect w = WindowRect();
    const QImage before = WindowShot();
    // No --sync: it waits for the pointer to move, for ever when it is there already.
    Tool("xdotool", {"mousemove", QString::number(w.x() + p.x()), QString::number(w.y() + p.y()), "sleep", "0.1",
                     "click", "1"});
    Settle(before);
  }
  void Key(const QString& keys) {
    QStringList args = keys.split(' ');
    args.prepend("key");
    const QImage before = WindowShot();
    Tool("xdotool", args);
    Settle(before);
  }

  // Writes `text` to the program's standard input and waits until its window has settled.
  void Send(const QByteArray& text) {
    if (!program_) return;
    program_->write(text);
    program_->waitForBytesWritten(5000);
    Settle();
  }
  bool ProgramRunning() const { return program_ && program_->state() == QProcess::Running; }

  // The whole screen as xwd reads it from the server.
  QImage ScreenShot() const {
    QProcess xwd;
    xwd.setProcessEnvironment(Environment());
    xwd.start("xwd", {"-root", "-silent"});
    if (!xwd.waitForFinished(10000)) return {};
    return FromXwd(xwd.readAllStandardOutput());
  }
  QImage WindowShot() const { return ScreenShot().copy(WindowRect()); }

  // An image from an X window dump of true colour pixels of 24 or 32 bits; null for
  // anything else.
  static QImage FromXwd(const QByteArray& data) {
    auto field = [&](int i) -> std::uint32_t {
      if (data.size() < 4 * (i + 1)) return 0;
      const auto* b = reinterpret_cast<const unsigned char*>(data.constData()) + 4 * i;
      return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
    };
    const std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5),
                        byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12), ncolors = field(19);
    if (data.size() < 100 || format != 2 || width == 0 || height == 0 || width > 16384 || height > 16384) return {};
    const std::uint32_t bytesPerPixel = bitsPerPixel == 32 || bitsPerPixel == 24 ? bitsPerPixel / 8 : 0;
    if (bytesPerPixel == 0 || bytesPerLine < bytesPerPixel * width) return {};
    const qint64 start = qint64{headerSize} + 12 * qint64{ncolors};
    if (data.size() < start + qint64{bytesPerLine} * height) return {};
    const std::uint32_t red = field(14), green = field(15), blue = field(16);
    auto channel = [](std::uint32_t pixel, std::uint32_t mask) {
      if (!mask) return 0u;
      int shift = 0;
      while (!((mask >> shift) & 1)) ++shift;
      return (pixel & mask) >> shift;
    };
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData()) + start;
    for (std::uint32_t y = 0; y < height; ++y)
      for (std::uint32_t x = 0; x < width; ++x) {
        const unsigned char* p = bytes + qint64{y} * bytesPerLine + bytesPerPixel * x;
        std::uint32_t pixel = 0;
        for (std::uint32_t i = 0; i < bytesPerPixel; ++i)  // byte order 0: least significant byte first
          pixel |= std::uint32_t{p[byteOrder == 0 ? i : bytesPerPixel - 1 - i]} << (8 * i);
        image.setPixel(static_cast<int>(x), static_cast<int>(y),
                       qRgb(channel(pixel, red), channel(pixel, green), channel(pixel, blue)));
      }
    return image;
  }

 private:
  static void End(QProcess* p) {
    if (!p || p->state() == QProcess::NotRunning) return;
    p->terminate();
    if (!p->waitForFinished(3000)) {
      p->kill();
      p->waitForFinished(2000);
    }
  }

  bool WaitForServer() {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
      if (server_->state() == QProcess::NotRunning) return false;
      QProcess probe;
      probe.setProcessEnvironment(Environment());
      probe.start("xdotool", {"getdisplaygeometry"});
      if (probe.waitForFinished(2000) && probe.exitCode() == 0 && probe.exitStatus() == QProcess::NormalExit)
        return true;
      QThread::msleep(100);
    }
    return false;
  }

  QString Tool(const QString& tool, const QStringList& args) const {
    QProcess p;
    p.setProcessEnvironment(Environment());
    p.start(tool, args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  }

  // Lets the program handle what the server sent it and paint: until the window shows
  // something and two pictures of it in a row agree (at most a few seconds). After input,
  // `before` is what the window showed before it: on a busy machine the program may not
  // have seen the input yet when two pictures first agree, so a picture equal to `before`
  // counts as settled only after a second (input that changes nothing costs that second).
  void Settle(const QImage& before = {}) const {
    QThread::msleep(150);
    QImage last;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
      const QImage now = WindowShot();
      const bool painted = !now.isNull() && now != QImage(now.size(), now.format()).copy() &&
                           now.pixel(now.width() - 1, 0) != qRgb(0, 0, 0);
      const bool unchanged = !before.isNull() && now == before && timer.elapsed() < 1000;
      if (painted && now == last && !unchanged) return;
      last = now;
      QThread::msleep(150);
    }
  }

  bool Fail(std::string why) {
    error_ = std::move(why);
    return false;
  }

  QString display_;
  QString window_;
  std::unique_ptr<QProcess> server_;
  std::unique_ptr<QProcess> program_;
  std::string error_;
};

}  // namespace qtk::test
