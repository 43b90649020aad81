#pragma once
// Loads the demo window as the demo program does and exposes it to tools and tests.

#include <QImage>
#include <QPalette>
#include <string>
#include <string_view>

#include "mainfrm.h"

class QWidget;

namespace qtk {

class DemoHost {
 public:
  // Starts the application (if needed) at `ppi` pixels per inch, gives it `palette` (if
  // any), reads the demo window from its form resource, shows it and handles the pending
  // events.
  DemoHost(int& argc, char** argv, int ppi, const QPalette* palette = nullptr);
  ~DemoHost();
  DemoHost(const DemoHost&) = delete;
  DemoHost& operator=(const DemoHost&) = delete;

  TForm1* Form() const { return form_; }
  QWidget* FormWidget() const;
  // The widget of the windowed component `name`; null for other names.
  QWidget* ComponentWidget(std::string_view name) const;
  // Sets a published property by path ("MyRotLab.Font.Color") from form-file text.
  void SetProperty(std::string_view path, std::string_view value);
  // The client area as the window shows it, painted afresh into a new picture: its device
  // pixels at the screen's device pixel ratio.
  QImage Grab() const;
  // The same pixels as Grab, read where the window keeps them once pending repaints have
  // reached it: no second painting, no second picture. Grab when the window keeps none.
  QImage Shown() const;
  // The form as the form writer streams it.
  std::string Dump() const;

 private:
  TForm1* form_ = nullptr;
};

}  // namespace qtk
