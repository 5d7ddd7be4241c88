#!/usr/bin/python3
"""The desktop's StatusNotifier watcher for the private test session, and what a test asks of the
items that register with it.

  status-notifier.py watch LOG     owns org.kde.StatusNotifierWatcher; writes one line
                                   "<bus name> <object path>" to LOG per registered item
  status-notifier.py show LOG ID   the item with that Id as one JSON line: its properties, its
                                   icon file and the labels of its menu
  status-notifier.py click LOG ID LABEL
                                   clicks the menu item with that label (mnemonic marks dropped)
  status-notifier.py gone LOG ID   exit 0 when the item with that Id is passive or off the bus
"""
import json
import os
import sys

from gi.repository import Gio, GLib

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
WATCHER_XML = """
<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
</interface></node>"""


def watch(log_path):
    items = []
    log = open(log_path, "a", buffering=1, encoding="utf-8")

    def on_call(connection, sender, _path, _interface, method, parameters, invocation):
        if method == "RegisterStatusNotifierItem":
            service = parameters.unpack()[0]
            # An item names either its object path (on the caller's connection) or its bus name.
            name, path = (sender, service) if service.startswith("/") else (service, "/StatusNotifierItem")
            items.append(name + path)
            log.write(f"{name} {path}\n")
            connection.emit_signal(None, "/StatusNotifierWatcher", WATCHER,
                                   "StatusNotifierItemRegistered", GLib.Variant("(s)", (name + path,)))
        invocation.return_value(None)

    def on_property(_connection, _sender, _path, _interface, name):
        return {
            "RegisteredStatusNotifierItems": GLib.Variant("as", items),
            "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
            "ProtocolVersion": GLib.Variant("i", 0),
        }[name]

    info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]

    def on_bus(connection, _name):
        connection.register_object("/StatusNotifierWatcher", info, on_call, on_property, None)

    Gio.bus_own_name(Gio.BusType.SESSION, WATCHER, Gio.BusNameOwnerFlags.NONE, on_bus, None,
                     lambda *_: sys.exit("status-notifier: the watcher name is taken"))
    GLib.MainLoop().run()


def bus():
    return Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(name, path, interface, method, args, reply):
    return bus().call_sync(name, path, interface, method, args, GLib.VariantType(reply),
                           Gio.DBusCallFlags.NONE, 5000, None).unpack()


def properties(name, path):
    return call(name, path, "org.freedesktop.DBus.Properties", "GetAll", GLib.Variant("(s)", (ITEM,)),
                "(a{sv})")[0]


def find_item(log_path, wanted):
    """The (bus name, path, properties) of the last registered item whose Id is `wanted`."""
    with open(log_path, encoding="utf-8") as log:
        entries = [line.split() for line in log if line.strip()]
    for name, path in reversed(entries):
        try:
            found = properties(name, path)
        except GLib.Error:
            continue
        if found.get("Id") == wanted:
            return name, path, found
    return None


def menu_items(name, menu_path):
    """(id, label) of every item of the item's menu, depth first."""
    layout = call(name, menu_path, MENU, "GetLayout", GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")[1]
    out = []

    def walk(node):
        item_id, props, children = node
        if "label" in props:
            out.append((item_id, props["label"].replace("_", "")))
        for child in children:
            walk(child)

    walk(layout)
    return out


def main():
    command, log_path = sys.argv[1], sys.argv[2]
    if command == "watch":
        watch(log_path)
        return 0
    item = find_item(log_path, sys.argv[3])
    if command == "gone":
        return 0 if item is None or item[2].get("Status") == "Passive" else 1
    if item is None:
        print(f"status-notifier: no item {sys.argv[3]} registered", file=sys.stderr)
        return 1
    name, path, props = item
    if command == "show":
        icon = os.path.join(props.get("IconThemePath", ""), props.get("IconName", "") + ".png")
        with open(icon, "rb") as file:
            png = file.read(8) == b"\x89PNG\r\n\x1a\n"
        shown = {key: props.get(key) for key in ("Id", "Status", "Title", "XAyatanaLabel")}
        shown["iconIsPng"] = png
        shown["menu"] = [label for _, label in menu_items(name, props["Menu"])]
        print(json.dumps(shown, ensure_ascii=False, sort_keys=True))
        return 0
    if command == "click":
        for item_id, label in menu_items(name, props["Menu"]):
            if label == sys.argv[4]:
                call(name, props["Menu"], MENU, "Event",
                     GLib.Variant("(isvu)", (item_id, "clicked", GLib.Variant("i", 0), 0)), "()")
                return 0
        print(f"status-notifier: no menu item {sys.argv[4]}", file=sys.stderr)
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
