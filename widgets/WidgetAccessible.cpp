/*
 * Describes the switch, the turned label and the gradient to assistive tools. InstallAccessibility
 * registers Factory, which Qt calls with a class name when it needs an interface for an object.
 * The interfaces share OwnChildren, which leaves out widgets marked by HideFromAccessibility, and
 * add the names, states and actions that the plain widget interface lacks.
 */
#include "WidgetAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

#include "QtkGradient.h"
#include "QtkRotatedLabel.h"
#include "QtkSwitch.h"

namespace qtk::detail {

namespace {

constexpr char kHidden[] = "qtk_accessible_hidden";

// A widget whose children are the program's widgets only.
class OwnChildren : public QAccessibleWidget {
 public:
  using QAccessibleWidget::QAccessibleWidget;

  // The list is rebuilt on each call, so an index holds only until a child is added, removed,
  // shown or hidden.
  int childCount() const override { return static_cast<int>(Children().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> children = Children();
    return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // A null, filtered-out or non-widget child gives -1.
    return child ? static_cast<int>(Children().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // Takes screen coordinates, as rect() does. Where children overlap, the first in child order
    // wins.
    for (QWidget* w : Children())
      if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w); i && i->rect().contains(x, y)) return i;
    return nullptr;
  }

 private:
  QList<QWidget*> Children() const {
    QList<QWidget*> list;
    // Direct children only: a widget inside a marked one is not listed here. isHidden() keeps
    // children listed while merely their parent is not shown. An unset mark reads as false.
    for (QObject* o : widget()->children())
      if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && !w->isHidden() && !w->property(kHidden).toBool())
        list << w;
    return list;
  }
};

class SwitchAccessible : public OwnChildren {
 public:
  explicit SwitchAccessible(QtkSwitch* sw) : OwnChildren(sw, QAccessible::CheckBox) {}

  QtkSwitch* Switch() const { return static_cast<QtkSwitch*>(widget()); }
  QString text(QAccessible::Text t) const override {
    QString s = OwnChildren::text(t);
    if (t == QAccessible::Name && s.isEmpty()) {
      // Used only when the base has no name: left "Off" and right "On" become "Off On", and empty
      // texts add no space.
      for (const QString& part : {Switch()->leftText(), Switch()->text(), Switch()->topText(), Switch()->bottomText()})
        if (!part.isEmpty()) s += (s.isEmpty() ? QString() : QStringLiteral(" ")) + part;
    }
    return s;
  }
  QAccessible::State state() const override {
    QAccessible::State s = OwnChildren::state();
    s.checkable = true;
    s.checked = Switch()->isChecked();
    s.pressed = Switch()->isDown();
    return s;
  }
  QStringList actionNames() const override { return QStringList{toggleAction(), pressAction()} + OwnChildren::actionNames(); }
  void doAction(const QString& name) override {
    // Both actions run click(), so the program gets the button's usual signals, and a disabled
    // switch ignores them.
    if (name == toggleAction() || name == pressAction())
      Switch()->click();
    else
      OwnChildren::doAction(name);
  }
};

class LabelAccessible : public OwnChildren {
 public:
  explicit LabelAccessible(QtkRotatedLabel* label) : OwnChildren(label, QAccessible::StaticText) {}
  QString text(QAccessible::Text t) const override {
    const QString s = OwnChildren::text(t);
    // A name given by the program goes before the caption.
    return t == QAccessible::Name && s.isEmpty() ? static_cast<QtkRotatedLabel*>(widget())->text() : s;
  }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  if (className == QLatin1String("QtkSwitch")) return new SwitchAccessible(static_cast<QtkSwitch*>(object));
  if (className == QLatin1String("QtkRotatedLabel")) return new LabelAccessible(static_cast<QtkRotatedLabel*>(object));
  if (className == QLatin1String("QtkGradient")) return new OwnChildren(static_cast<QWidget*>(object), QAccessible::Graphic);
  // Null lets Qt go on to other factories and then the base class's name, so a subclass of these
  // widgets still finds its interface.
  return nullptr;
}

}  // namespace

// Read at each query, so it may be set at any time.
void HideFromAccessibility(QWidget* widget) { widget->setProperty(kHidden, true); }

void InstallAccessibility() {
  // A local static's initialiser runs once, however many callers there are.
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

}  // namespace qtk::detail
