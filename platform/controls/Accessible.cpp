/*
 * Answers Qt's accessibility queries for surface widgets, combo widgets and the graphic controls
 * painted on a surface, which have no QObject of their own. Factory gives Qt the interfaces of the
 * widgets; a surface's interface builds its child list from the control tree and takes the graphic
 * controls' interfaces from InterfaceOf, which registers them with Qt and keeps their ids in
 * Ids(). Notify, Joined and Forget carry changes from the controls to Qt through that same map.
 * Interfaces of graphic controls hold a bare pointer to the control, so Forget must run before the
 * control is gone.
 */
#include "Accessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QLineEdit>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <exception>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ComboWidget.h"
#include "QtBridge.h"
#include "StdCtrls.h"
#include "SurfaceWidget.h"

namespace qtk::accessibility {

namespace {

// The interfaces of graphic controls by control. Never freed: Qt's cache may delete the
// interfaces (which leave this map) when the application object goes, after static objects.
std::unordered_map<const TControl*, QAccessible::Id>& Ids() {
  static auto* ids = new std::unordered_map<const TControl*, QAccessible::Id>;
  return *ids;
}
// Surface widgets whose interface exists: someone has read them.
std::unordered_set<const QWidget*>& ReadSurfaces() {
  static auto* surfaces = new std::unordered_set<const QWidget*>;
  return *surfaces;
}

// Null for a control without a parent and for one whose parent has no widget at the moment.
// Validity, geometry, window and parent of a graphic interface all rest on this.
QWidget* SurfaceOf(const TControl* control) {
  return control->Parent() ? control->Parent()->Widget() : nullptr;
}

// A control whose role is arNone gets no interface: Children, LabelsOf and Joined all test this
// before they call InterfaceOf.
bool Exposed(const TControl* control) { return control->AccessibleInfo().Role != TAccessibleRole::arNone; }

QAccessible::Role QtRole(TAccessibleRole role) {
  switch (role) {
    case TAccessibleRole::arStaticText: return QAccessible::StaticText;
    case TAccessibleRole::arCheckBox: return QAccessible::CheckBox;
    case TAccessibleRole::arRadioButton: return QAccessible::RadioButton;
    // Qt has no role of its own for it: a button, pressed while it is on.
    case TAccessibleRole::arToggleButton: return QAccessible::Button;
    case TAccessibleRole::arNone: return QAccessible::NoRole;
    case TAccessibleRole::arGraphic: break;
  }
  // Reached by arGraphic and by a value outside the enumeration.
  return QAccessible::Graphic;
}

// Returns a reference, so the case without an action needs a string that outlives the call; hence
// the static empty one.
const QString& QtAction(TAccessibleAction action) {
  static const QString none;
  switch (action) {
    case TAccessibleAction::aaToggle: return QAccessibleActionInterface::toggleAction();
    case TAccessibleAction::aaPress: return QAccessibleActionInterface::pressAction();
    case TAccessibleAction::aaNone: break;
  }
  return none;
}

// A graphic control: its rectangle on its parent's surface, and what its AccessibleInfo says.
class TGraphicAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  explicit TGraphicAccessible(TControl* control) : control_(control) {}
  // Runs when Qt deletes the interface, through Forget or when its cache is cleared. The id is
  // compared because InterfaceOf may have registered a newer interface for the same control, whose
  // entry must stay.
  ~TGraphicAccessible() override {
    auto& ids = Ids();
    if (const auto it = ids.find(control_); it != ids.end() && it->second == id_) ids.erase(it);
  }
  // The id exists only after registration, so InterfaceOf sets it once the object is built; until
  // then it is 0.
  void SetId(QAccessible::Id id) { id_ = id; }

  bool isValid() const override { return SurfaceOf(control_) != nullptr; }
  // Null marks a graphic control: TSurfaceAccessible::childAt tells the two kinds of children
  // apart by it.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    const QWidget* surface = SurfaceOf(control_);
    return surface ? surface->window()->windowHandle() : nullptr;
  }
  // The label's half of the relation: it points to the control it names.
  // TComboAccessible::relations gives the opposite half, from the combo box to its labels.
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> related;
    const TWinControl* named = control_->AccessibleInfo().LabelFor;
    if ((match & QAccessible::Labelled) && named && named->Widget())
      if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(named->Widget()))
        related.append({iface, QAccessible::Labelled});
    return related;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    QWidget* surface = SurfaceOf(control_);
    return surface ? QAccessible::queryAccessibleInterface(surface) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  // The description is the short part of the hint, left out where it would only repeat the name.
  // With no caption and the hint "Save|Save the file", TControl::AccessibleInfo already gives
  // "Save" as the name, so the description is empty.
  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name: return ToQString(control_->AccessibleInfo().Name);
      case QAccessible::Description: {
        const std::string tip = GetShortHint(control_->Hint());
        return tip == control_->AccessibleInfo().Name ? QString() : ToQString(tip);
      }
      default: return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}
  // In screen coordinates, as Qt expects: the control's corner is mapped through the surface, its
  // size is its own. Empty while there is no surface.
  QRect rect() const override {
    const QWidget* surface = SurfaceOf(control_);
    if (!surface) return {};
    const QPoint at = surface->mapToGlobal(QPoint(ToQtCoord(control_->Left()), ToQtCoord(control_->Top())));
    return WidgetGeometry(Bounds(at.x(), at.y(), control_->Width(), control_->Height()));
  }
  QAccessible::Role role() const override { return QtRole(control_->AccessibleInfo().Role); }
  QAccessible::State state() const override {
    const TAccessibleInfo info = control_->AccessibleInfo();
    const QWidget* surface = SurfaceOf(control_);
    QAccessible::State s;
    s.disabled = !info.Enabled;
    // A control can be visible in itself and still not show, because its surface is hidden or does
    // not exist.
    s.invisible = !control_->Visible() || !surface || !surface->isVisible();
    switch (info.Role) {
      case TAccessibleRole::arCheckBox:
      case TAccessibleRole::arRadioButton:
        s.checkable = true;
        s.checked = info.Checked;
        break;
      // QtRole calls a toggle button a plain button, so its being on is told as pressed, not as
      // checked.
      case TAccessibleRole::arToggleButton: s.pressed = info.Checked; break;
      default: break;
    }
    return s;
  }
  // The cast matters: the result is a void pointer, and with two base classes the action part lies
  // at another address than the object. A disabled control still has the action interface, but
  // actionNames leaves it empty.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ActionInterface && control_->AccessibleInfo().Action != TAccessibleAction::aaNone)
      return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  QStringList actionNames() const override {
    const TAccessibleInfo info = control_->AccessibleInfo();
    if (!info.Enabled || info.Action == TAccessibleAction::aaNone) return {};
    return {QtAction(info.Action)};
  }
  // The name test also turns away disabled controls and those without an action, as actionNames is
  // empty for them. The action may free the control, and with it this interface, so nothing after
  // the call may touch a member. Exceptions end here rather than pass through Qt's calling code.
  void doAction(const QString& name) override {
    if (!actionNames().contains(name)) return;
    try {
      control_->DoAccessibleAction();
    } catch (const std::exception& e) {
      HandleException(e);
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  TControl* control_;
  QAccessible::Id id_ = 0;
};

// Gives back the registered interface where Qt still has it, so a control keeps one identity
// between queries. An id that Qt no longer knows is replaced by a new registration.
QAccessibleInterface* InterfaceOf(TControl* control) {
  auto& ids = Ids();
  if (const auto it = ids.find(control); it != ids.end())
    if (QAccessibleInterface* iface = QAccessible::accessibleInterface(it->second)) return iface;
  auto* iface = new TGraphicAccessible(control);
  // From here Qt's cache owns the interface; it is deleted by id, never directly.
  const QAccessible::Id id = QAccessible::registerAccessibleInterface(iface);
  iface->SetId(id);
  ids[control] = id;
  return iface;
}

// A windowed control's surface: Qt's interface of a plain widget, with the graphic controls
// on it as further children, among the child widgets in the order of the controls.
class TSurfaceAccessible final : public QAccessibleWidget {
 public:
  explicit TSurfaceAccessible(TSurfaceWidget* widget) : QAccessibleWidget(widget), surface_(widget) {
    ReadSurfaces().insert(widget);
  }
  // Qt deletes it when the widget goes, by which time widget() may read null.
  ~TSurfaceAccessible() override { ReadSurfaces().erase(surface_); }

  QAccessible::Role role() const override {
    return widget() && widget()->isWindow() ? QAccessible::Window : QAccessible::Pane;
  }
  QString text(QAccessible::Text t) const override {
    QString s = QAccessibleWidget::text(t);
    if (s.isEmpty() && t == QAccessible::Name && widget()) s = widget()->windowTitle();  // a form in another widget
    return s;
  }

  // This, child() and indexOfChild() each build the list anew, so an index holds only until the
  // controls or widgets change.
  int childCount() const override { return static_cast<int>(Children().size()); }
  QAccessibleInterface* child(int index) const override {
    const auto children = Children();
    return index >= 0 && index < static_cast<int>(children.size()) ? children[index] : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto children = Children();
    // Comparing pointers is enough, as Children returns the registered interfaces again and not
    // fresh ones.
    const auto it = std::find(children.begin(), children.end(), child);
    return it == children.end() ? -1 : static_cast<int>(it - children.begin());
  }
  // Child widgets lie above the graphic controls, and later graphic controls above earlier ones.
  QAccessibleInterface* childAt(int x, int y) const override {
    // Two passes from the end of the list: child widgets first, then graphic controls. With label
    // A, label B and an edit all under the point, the edit is found; where the edit does not
    // reach, B is found before A.
    const auto children = Children();
    for (const bool widgets : {true, false})
      for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (((*it)->object() != nullptr) == widgets && !(*it)->state().invisible && (*it)->rect().contains(x, y))
          return *it;
    return nullptr;
  }

 private:
  // The cast holds because the constructor takes nothing but a TSurfaceWidget.
  TWinControl* Control() const {
    QWidget* w = widget();
    return w ? static_cast<TSurfaceWidget*>(w)->Control() : nullptr;
  }

  // Merges Qt's list of child widgets with the control list. Without a control to ask, the child
  // widgets stand alone in Qt's order.
  std::vector<QAccessibleInterface*> Children() const {
    std::vector<QAccessibleInterface*> widgets;
    if (!widget()) return widgets;
    for (int i = 0, n = QAccessibleWidget::childCount(); i < n; ++i)
      if (QAccessibleInterface* iface = QAccessibleWidget::child(i)) widgets.push_back(iface);
    const TWinControl* control = Control();
    if (!control) return widgets;
    std::vector<QAccessibleInterface*> children;
    // Marks the widgets that a control has claimed, so each appears once and the rest can follow
    // at the end. If Qt lists E1, P, E2 and the controls are E2, a label, E1, the result is E2,
    // label, E1, P.
    std::vector<bool> placed(widgets.size(), false);
    for (int i = 0; i < control->ControlCount(); ++i) {
      TControl* c = control->Controls(i);
      if (c->IsWindowed()) {
        const QWidget* w = static_cast<TWinControl*>(c)->Widget();
        for (std::size_t j = 0; j < widgets.size(); ++j)
          if (!placed[j] && widgets[j]->object() == w) {
            children.push_back(widgets[j]);
            placed[j] = true;
            break;
          }
      } else if (control->AccessibleChildren() && Exposed(c)) {
        // Merely counting the children makes these interfaces; from then on Notify reports the
        // control's changes.
        children.push_back(InterfaceOf(c));
      }
    }
    // Widgets that a program put on the surface itself.
    for (std::size_t j = 0; j < widgets.size(); ++j)
      if (!placed[j]) children.push_back(widgets[j]);
    return children;
  }

  // Serves only as the key in ReadSurfaces and is never dereferenced.
  const QWidget* surface_;
};

// The graphic controls in `control`'s window that name it (a label's FocusControl), in the
// order of the window's controls.
std::vector<QAccessibleInterface*> LabelsOf(const TWinControl* control) {
  std::vector<QAccessibleInterface*> labels;
  // The search starts at the top-level control, since a label may lie in another container than
  // the control it names.
  const TWinControl* root = control;
  while (root->Parent()) root = root->Parent();
  // Walks depth first; the lambda gets itself as an argument because it cannot name itself. A
  // parent that withholds its graphic children is still entered for its windowed ones.
  const auto walk = [&](const auto& self, const TWinControl* parent) -> void {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      TControl* c = parent->Controls(i);
      if (c->IsWindowed())
        self(self, static_cast<const TWinControl*>(c));
      else if (parent->AccessibleChildren() && c->AccessibleInfo().LabelFor == control && Exposed(c))
        labels.push_back(InterfaceOf(c));
    }
  };
  walk(walk, root);
  return labels;
}

// A combo box control's widget, shown as Qt shows its own combo boxes (the list, and the line
// edit of one that takes typing, as children; the text as value, and on Unix as the name,
// where labels are relations; the actions that open and close the list), and labelled by
// the labels that name it: Qt looks for the labels of its own only among QLabel buddies.
class TComboAccessible final : public QAccessibleWidget {
 public:
  explicit TComboAccessible(TComboWidget* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

  int childCount() const override {
    const QComboBox* box = Box();
    return box ? (box->isEditable() ? 2 : 1) : 0;
  }
  // Index 0 is the list, index 1 the line edit of an editable box; childCount and indexOfChild
  // must keep to the same numbering.
  QAccessibleInterface* child(int index) const override {
    const QComboBox* box = Box();
    if (!box) return nullptr;
    // view() makes the list if it does not exist yet, so asking for this child builds it.
    if (index == 0) return QAccessible::queryAccessibleInterface(box->view());
    if (index == 1 && box->isEditable()) return QAccessible::queryAccessibleInterface(box->lineEdit());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const QComboBox* box = Box();
    if (!box || !child) return -1;
    if (child->object() == box->view()) return 0;
    if (box->isEditable() && child->object() == box->lineEdit()) return 1;
    return -1;
  }
  // The point is on the screen, as for every interface.
  QAccessibleInterface* childAt(int x, int y) const override {
    // Only the line edit is ever hit; a box without one answers for its whole area itself.
    const QComboBox* box = Box();
    if (!box || !box->isEditable()) return nullptr;
    const QLineEdit* edit = box->lineEdit();
    return QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y) ? child(1) : nullptr;
  }
  // An editable combo box is its line edit's focus proxy: the line edit has the focus.
  QAccessibleInterface* focusChild() const override {
    const QComboBox* box = Box();
    return box && box->isEditable() ? child(1) : nullptr;
  }

  QString text(QAccessible::Text t) const override {
    const QComboBox* box = Box();
    if (!box) return {};
#ifdef Q_OS_UNIX
    constexpr bool kNamedByText = true;
#else
    constexpr bool kNamedByText = false;
#endif
    QString s;
    if (t == QAccessible::Value || (t == QAccessible::Name && kNamedByText))
      s = box->isEditable() ? box->lineEdit()->text() : box->currentText();
    else if (t == QAccessible::Accelerator)
      s = QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
    // An empty text falls back on Qt's answer, for a name such as the accessible name set on the
    // widget.
    return s.isEmpty() ? QAccessibleWidget::text(t) : s;
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (const QComboBox* box = Box()) {
      s.expandable = true;
      s.expanded = isValid() && box->view()->isVisible();
      // Qt 6.4 tells no editable state of its own combo boxes, so neither does this one.
    }
    return s;
  }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
    // Qt's own relations stay and the labels are added. A combo widget that no control has adopted
    // has nothing to add.
    auto related = QAccessibleWidget::relations(match);
    const auto* combo = qobject_cast<const TComboWidget*>(object());
    if ((match & QAccessible::Label) && combo && combo->Control())
      for (QAccessibleInterface* label : LabelsOf(combo->Control())) related.append({label, QAccessible::Label});
    return related;
  }

  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
  QString localizedActionDescription(const QString& name) const override {
    return name == showMenuAction() || name == pressAction() ? QComboBox::tr("Open the combo box selection popup")
                                                             : QString();
  }
  // Both actions do the same: they close an open list and open a closed one. showPopup is virtual,
  // so TComboWidget's own version runs.
  void doAction(const QString& name) override {
    QComboBox* box = Box();
    if (!box || (name != showMenuAction() && name != pressAction())) return;
    if (box->view()->isVisible())
      box->hidePopup();
    else
      box->showPopup();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // Null once the widget is being destroyed past its QComboBox part.
  QComboBox* Box() const { return qobject_cast<QComboBox*>(object()); }
};

// The object's type decides, not the class name Qt passes. Null leaves other objects to Qt's
// remaining factories.
QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (auto* surface = dynamic_cast<TSurfaceWidget*>(object)) return new TSurfaceAccessible(surface);
  if (auto* combo = qobject_cast<TComboWidget*>(object)) return new TComboAccessible(combo);
  return nullptr;
}

void Send(QAccessibleInterface* iface, QAccessible::Event type) {
  QAccessibleEvent event(iface, type);
  QAccessible::updateAccessibility(&event);
}

// The bits set in `changed` say which states changed, not their new values; a listener reads those
// from state().
void SendState(QAccessibleInterface* iface, QAccessible::State changed) {
  QAccessibleStateChangeEvent event(iface, changed);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

void InstallFactory() {
  // Every surface widget calls this when it is made; the static's initialiser runs once, so the
  // factory is installed a single time.
  static const bool installed = [] {
    QAccessible::installFactory(&Factory);
    return true;
  }();
  (void)installed;
}

// Never makes an interface: a control that has none, or whose surface is gone, is passed over in
// silence.
void Notify(TControl* control, TAccessibleChange change) {
  auto& ids = Ids();
  if (ids.empty()) return;
  const auto it = ids.find(control);
  if (it == ids.end()) return;
  QAccessibleInterface* iface = QAccessible::accessibleInterface(it->second);
  if (!iface || !iface->isValid()) return;
  QAccessible::State changed;
  switch (change) {
    case TAccessibleChange::acName: return Send(iface, QAccessible::NameChanged);
    case TAccessibleChange::acLocation: return Send(iface, QAccessible::LocationChanged);
    case TAccessibleChange::acShown: return Send(iface, QAccessible::ObjectShow);
    case TAccessibleChange::acHidden: return Send(iface, QAccessible::ObjectHide);
    case TAccessibleChange::acChecked:
      changed.checked = true;
      // A toggle button shows its state as pressed, so that bit is flagged as well.
      changed.pressed = control->AccessibleInfo().Role == TAccessibleRole::arToggleButton;
      return SendState(iface, changed);
    // Sent for enabling and disabling alike, as the bit only says that the state changed.
    case TAccessibleChange::acEnabled: changed.disabled = true; return SendState(iface, changed);
  }
}

// Unlike Notify this makes the interface, as a surface that was read has a new child to tell of.
// TControl::SetParent calls it after InsertControl, so the parent already lists the control.
void Joined(TControl* control) {
  const QWidget* surface = SurfaceOf(control);
  if (!surface || !ReadSurfaces().contains(surface) || !control->Parent()->AccessibleChildren() || !Exposed(control))
    return;
  Send(InterfaceOf(control), QAccessible::ObjectCreated);
}

// LeaveParent calls this while the parent is still set, so that the interface is valid and its end
// can be announced. When the parent's widget went first, no event is sent, but the interface is
// deleted all the same. A second call for the same control finds no entry and returns.
void Forget(TControl* control) {
  auto& ids = Ids();
  const auto it = ids.find(control);
  if (it == ids.end()) return;
  const QAccessible::Id id = it->second;
  // The entry goes before the interface does, so the interface's destructor finds nothing left to
  // erase; the id was copied because erasing ends the iterator.
  ids.erase(it);
  QAccessibleInterface* iface = QAccessible::accessibleInterface(id);
  if (iface && iface->isValid()) Send(iface, QAccessible::ObjectDestroyed);
  QAccessible::deleteAccessibleInterface(id);
}

}  // namespace qtk::accessibility
