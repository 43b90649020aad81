#pragma once
// For start-up measurements: ends the event loop once a top-level window has been painted.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace qtk {

inline void QuitAfterFirstPaint() {
  class TWatch : public QObject {
   public:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Paint && !seen_) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->isWindow()) {
          seen_ = true;
          QTimer::singleShot(0, qApp, [] { QApplication::exit(0); });  // after the paint is flushed
        }
      }
      return false;
    }

   private:
    bool seen_ = false;
  };
  qApp->installEventFilter(new TWatch);
}

}  // namespace qtk
