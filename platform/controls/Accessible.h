#pragma once
// The controls' seam to Qt's accessibility: a surface widget's interface lists the graphic
// controls on it among its child widgets, each with an interface of its own that reads the
// control's AccessibleInfo. A graphic control's interface is made when assistive technology
// first reaches it and goes with the control (or when it leaves its parent); changes are
// told only about controls that have one, so a program that nobody reads pays nothing.
// A combo box control's widget is shown as Qt shows its own, labelled by the labels that
// name it.

#include "Controls.h"

namespace qtk::accessibility {

// Makes Qt describe surface and combo widgets through the platform's interfaces (once; each
// such widget calls it when it is made).
void InstallFactory();
// `control` changed as `change` says: an event for its interface, if it has one.
void Notify(TControl* control, TAccessibleChange change);
// `control` has just got a parent: announced if its parent's surface has been read.
void Joined(TControl* control);
// `control` leaves its parent or goes away: its interface goes too.
void Forget(TControl* control);

}  // namespace qtk::accessibility
