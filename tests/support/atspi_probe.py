#!/usr/bin/env python3
"""Reads a running program's accessible tree over AT-SPI, as a screen reader does, and prints it
as JSON. With a name, it then runs the first action of the first node so named and adds the
events that follow and the tree afterwards.

usage: atspi_probe.py APPLICATION [NAME]
exit status: 0 read, 2 pyatspi missing, 3 the application never showed up on the bus
"""
import json
import sys
import time

try:
    import pyatspi
    from gi.repository import GLib
except ImportError as e:
    print(f"pyatspi is not installed: {e}", file=sys.stderr)
    sys.exit(2)

MAX_DEPTH = 6


def find_application(name, seconds=15):
    end = time.time() + seconds
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def actions(acc):
    try:
        action = acc.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def extents(acc):
    try:
        e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        return None
    return [e.x, e.y, e.width, e.height]


def related(acc, kind):
    names = []
    for relation in acc.getRelationSet():
        if relation.getRelationType() == kind:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def node(acc, depth=0):
    return {
        "role": acc.getRoleName(),
        "name": acc.name,
        "states": sorted(pyatspi.stateToString(s) for s in acc.getState().getStates()),
        "actions": actions(acc),
        "extents": extents(acc),
        "labelFor": related(acc, pyatspi.RELATION_LABEL_FOR),
        "labelledBy": related(acc, pyatspi.RELATION_LABELLED_BY),
        "children": [node(c, depth + 1) for c in acc if c is not None] if depth < MAX_DEPTH else [],
    }


def first_named(acc, name, depth=0):
    if acc.name == name and actions(acc):
        return acc
    if depth >= MAX_DEPTH:
        return None
    for child in acc:
        found = first_named(child, name, depth + 1) if child is not None else None
        if found:
            return found
    return None


def act_and_listen(app, name, seconds=2):
    target = first_named(app, name)
    if target is None:
        return False, []
    events = []

    def heard(event):
        events.append({"type": event.type, "source": event.source.name if event.source else None,
                       "detail1": event.detail1})

    kinds = ["object:state-changed", "object:property-change:accessible-name"]
    pyatspi.Registry.registerEventListener(heard, *kinds)

    def act():
        target.queryAction().doAction(0)
        return False

    GLib.timeout_add(300, act)  # once the registry passes the listener on
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(heard, *kinds)
    return True, events


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 1
    app = find_application(sys.argv[1])
    if app is None:
        print(f"{sys.argv[1]} is not on the accessibility bus", file=sys.stderr)
        return 3
    result = {"tree": node(app)}
    if len(sys.argv) > 2:
        result["acted"], result["events"] = act_and_listen(app, sys.argv[2])
        result["after"] = node(app)
    json.dump(result, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main())
