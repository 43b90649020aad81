#pragma once
// The accessibility bus of a desktop for one test: a session bus of its own and AT-SPI's bus
// launcher on it (which starts the accessibility bus and its registry), and a screen reader's
// view of a program through atspi_probe.py. Tests skip when the tools are missing or the bus
// does not come up.
//
//   TAccessibilityBus bus(x.Environment());
//   if (!bus.Running()) GTEST_SKIP() << bus.Error();
//   ASSERT_TRUE(x.Launch(QTK_DEMO_PATH, "Rotatable Label", {}, bus.Settings()));
//   const QJsonObject seen = bus.Probe("qtk-demo", "AutoCenter");  // the tree, an action, its events

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <memory>
#include <string>
#include <unistd.h>

namespace qtk::test {

class TAccessibilityBus {
 public:
  // `display`: the environment of the X display the programs run on.
  TAccessibilityBus(const QProcessEnvironment& display, QString probe) : env_(display), probe_(std::move(probe)) {
    // Debian's own interpreter: the one its python3-pyatspi is installed for.
    python_ = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    running_ = Start();
  }

 private:
  bool Start() {
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty() || QStandardPaths::findExecutable("dbus-send").isEmpty())
      return Fail("no accessibility bus here: dbus is not installed (scripts/setup.sh installs it)");
    if (!QFile::exists(kLauncher)) return Fail("no accessibility bus here: at-spi2-core is not installed");
    if (Run(python_, {"-c", "import pyatspi"}) != 0)
      return Fail("no screen reader's view here: python3-pyatspi is not installed");

    session_ = std::make_unique<QProcess>();
    session_->setProcessEnvironment(env_);
    session_->start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (!session_->waitForStarted(5000) || !session_->waitForReadyRead(5000))
      return Fail("no accessibility bus here: the session bus did not start");
    env_.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLocal8Bit(session_->readLine()).trimmed());

    launcher_ = std::make_unique<QProcess>();
    launcher_->setProcessEnvironment(env_);
    launcher_->setProcessChannelMode(QProcess::MergedChannels);
    // A group of its own: the launcher starts the bus, the bus its registry.
    launcher_->setChildProcessModifier([] { setsid(); });
    launcher_->start(kLauncher, {"--launch-immediately"});
    if (!launcher_->waitForStarted(5000)) return Fail("no accessibility bus here: its launcher did not start");
    QElapsedTimer timer;
    timer.start();
    while (Run("dbus-send", {"--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                             "org.a11y.Bus.GetAddress"}) != 0) {
      if (timer.elapsed() > 10000 || launcher_->state() == QProcess::NotRunning)
        return Fail("no accessibility bus here: it did not come up on the session bus");
      QThread::msleep(100);
    }
    return true;
  }
  bool Fail(std::string why) {
    error_ = std::move(why);
    return false;
  }

 public:
  ~TAccessibilityBus() {
    if (launcher_ && launcher_->state() != QProcess::NotRunning) {
      const pid_t group = static_cast<pid_t>(launcher_->processId());
      ::kill(-group, SIGTERM);
      if (!launcher_->waitForFinished(3000)) ::kill(-group, SIGKILL);
      launcher_->waitForFinished(2000);
    }
    if (session_ && session_->state() != QProcess::NotRunning) {
      session_->terminate();
      if (!session_->waitForFinished(3000)) session_->kill();
      session_->waitForFinished(2000);
    }
  }
  TAccessibilityBus(const TAccessibilityBus&) = delete;
  TAccessibilityBus& operator=(const TAccessibilityBus&) = delete;

  bool Running() const { return running_; }
  const std::string& Error() const { return error_; }

  // What a program started for a screen reader gets: the bus, and Qt's bridge switched on as
  // a desktop whose screen reader runs would have it.
  QStringList Settings() const {
    return {"DBUS_SESSION_BUS_ADDRESS=" + env_.value("DBUS_SESSION_BUS_ADDRESS"), "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"};
  }

  // The tree of `application` as the probe reads it ("tree"), and with `actOn` also the
  // events after running the first action of the node so named ("acted", "events") and the
  // tree afterwards ("after"). Empty when the probe failed; ProbeError says why.
  QJsonObject Probe(const QString& application, const QString& actOn = {}) {
    QProcess probe;
    probe.setProcessEnvironment(env_);
    QStringList args{probe_, application};
    if (!actOn.isEmpty()) args << actOn;
    probe.start(python_, args);
    if (!probe.waitForFinished(60000)) {
      probe.kill();
      probe.waitForFinished(2000);
      probeError_ = "the probe did not finish";
      return {};
    }
    probeError_ = QString::fromLocal8Bit(probe.readAllStandardError()).toStdString();
    return QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
  }
  const std::string& ProbeError() const { return probeError_; }

 private:
  static constexpr const char* kLauncher = "/usr/libexec/at-spi-bus-launcher";

  int Run(const QString& program, const QStringList& args) const {
    QProcess p;
    p.setProcessEnvironment(env_);
    p.start(program, args);
    if (!p.waitForFinished(10000)) {
      p.kill();
      p.waitForFinished(2000);
      return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }

  QProcessEnvironment env_;
  QString probe_;
  QString python_;
  std::unique_ptr<QProcess> session_;
  std::unique_ptr<QProcess> launcher_;
  bool running_ = false;
  std::string error_;
  std::string probeError_;
};

}  // namespace qtk::test
