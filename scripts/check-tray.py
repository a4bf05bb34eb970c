#!/usr/bin/python3
"""Checks the notification-area icon of the built brivela on the two kinds of
tray a Linux desktop has: an XEmbed tray (trayer) and a StatusNotifierItem
host (a small StatusNotifierWatcher on a private session bus, standing in for
a panel). Each time the program runs under Xvfb with openbox: minimising hides
the window behind the icon, and activating the icon brings the window back.

    /usr/bin/python3 scripts/check-tray.py [BUILD_DIR]

Needs Xvfb, openbox, xdotool, x11-utils, wmctrl, trayer, dbus and python3-dbus,
python3-gi (install-deps.sh --release-tools).
"""

import os
import re
import select
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DISPLAY = ":79"

# A StatusNotifierWatcher that accepts every item and says a host is there;
# it prints each item's bus name as it registers.
WATCHER = r'''
import sys
import dbus, dbus.service, dbus.mainloop.glib
from gi.repository import GLib
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.bus.BusConnection(sys.argv[1])
IFACE = "org.kde.StatusNotifierWatcher"
class Watcher(dbus.service.Object):
    items = []
    @dbus.service.method(IFACE, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        name = service if service.startswith(":") or "." in service else sender
        self.items.append(name)
        print(name, service, flush=True)
        self.StatusNotifierItemRegistered(name)
    @dbus.service.method(IFACE, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        pass
    @dbus.service.signal(IFACE, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass
    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        return self.GetAll(interface)[prop]
    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"IsStatusNotifierHostRegistered": True, "ProtocolVersion": dbus.Int32(0),
                "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s")}
    # Qt reads IsStatusNotifierHostRegistered only when introspection names it.
    @dbus.service.method(dbus.INTROSPECTABLE_IFACE, out_signature="s")
    def Introspect(self):
        return """<node><interface name="org.kde.StatusNotifierWatcher">
<method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
<method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
<signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
<property name="RegisteredStatusNotifierItems" type="as" access="read"/>
<property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
<property name="ProtocolVersion" type="i" access="read"/>
</interface></node>"""
name = dbus.service.BusName(IFACE, bus)
Watcher(bus, "/StatusNotifierWatcher")
print("ready", flush=True)
GLib.MainLoop().run()
'''


def run(*args, env=None):
    return subprocess.run(args, check=True, capture_output=True, text=True, env=env).stdout


def wait_for(what, test, seconds=10):
    end = time.time() + seconds
    while time.time() < end:
        result = test()
        if result:
            return result
        time.sleep(0.1)
    sys.exit(f"check-tray: {what} did not happen within {seconds} s")


def map_state(window):
    return re.search(r"Map State: (\w+)", run("xwininfo", "-id", window)).group(1)


def main_window():
    """The program's managed top-level window, once the window manager has it."""
    listing = subprocess.run(["wmctrl", "-lx"], capture_output=True, text=True).stdout
    for line in listing.splitlines():
        fields = line.split(None, 4)
        if len(fields) > 2 and fields[2] == "brivela.Brivela":
            return fields[0]
    return None


def start_program(build, env, work):
    env = dict(env, XDG_RUNTIME_DIR=work, XDG_CONFIG_HOME=os.path.join(work, "config"), LC_ALL="C.UTF-8")
    program = subprocess.Popen([os.path.join(build, "bin", "brivela")], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = wait_for("the main window", main_window)
    wait_for("showing the main window", lambda: map_state(window) == "IsViewable")
    time.sleep(1)
    return program, window


def hidden(window):
    """Withdrawn, not iconified: an iconified window keeps WM_STATE Iconic."""
    state = subprocess.run(["xprop", "-id", window, "WM_STATE"], capture_output=True, text=True).stdout
    return map_state(window) == "IsUnMapped" and "Iconic" not in state


def minimise(window):
    run("xdotool", "windowminimize", window)
    wait_for("hiding the window behind the icon", lambda: hidden(window))


def stop(program):
    program.terminate()
    program.wait(10)


def check_xembed(build, env, work):
    tray = subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                             "--height", "24", "--SetDockType", "true"], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    env = {k: v for k, v in env.items() if k != "DBUS_SESSION_BUS_ADDRESS"}
    program, window = start_program(build, env, work)
    minimise(window)

    def icon():
        for wid in run("xdotool", "search", "--classname", "brivela").split():
            if int(wid) != int(window, 16) and map_state(wid) == "IsViewable":
                return wid
        return None
    icon_window = wait_for("the tray icon", icon)
    geometry = run("xdotool", "getwindowgeometry", icon_window).strip().splitlines()[-1].strip()
    print(f"XEmbed tray: the window hid, icon window {icon_window} ({geometry}) shown")
    run("xdotool", "mousemove", "--window", icon_window, "5", "5", "click", "1")
    wait_for("restoring the window by a click on the icon", lambda: map_state(window) == "IsViewable")
    print("XEmbed tray: a click on the icon brought the window back")
    stop(program)
    tray.terminate()


def check_sni(build, env, work, scale):
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    watcher = subprocess.Popen([sys.executable, "-c", WATCHER, address], stdout=subprocess.PIPE, text=True)
    if watcher.stdout.readline().strip() != "ready":
        sys.exit("check-tray: the watcher did not start")
    env = dict(env, DBUS_SESSION_BUS_ADDRESS=address, QT_SCALE_FACTOR=str(scale))
    program, window = start_program(build, env, work)
    minimise(window)
    ready, _, _ = select.select([watcher.stdout], [], [], 10)
    item = watcher.stdout.readline().split() if ready else []
    if not item:
        sys.exit("check-tray: no StatusNotifierItem registered")
    service = item[0]
    gdbus = ["gdbus", "call", "--address", address, "--dest", service, "--object-path", "/StatusNotifierItem"]
    pixmaps = run(*gdbus, "--method", "org.freedesktop.DBus.Properties.Get",
                  "org.kde.StatusNotifierItem", "IconPixmap")
    sizes = sorted(set(re.findall(r"\((\d+), (\d+), \[", pixmaps)), key=lambda s: int(s[0]))
    title = run(*gdbus, "--method", "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", "Title")
    print(f"StatusNotifierItem at {scale * 100} %: title {title.strip()}, icon pixmaps "
          + ", ".join(f"{w}x{h}" for w, h in sizes))
    if not sizes:
        sys.exit("check-tray: the item has no icon")
    run(*gdbus, "--method", "org.kde.StatusNotifierItem.Activate", "0", "0")
    wait_for("restoring the window by activating the item", lambda: map_state(window) == "IsViewable")
    print("StatusNotifierItem: activating the item brought the window back")
    stop(program)
    watcher.terminate()
    bus.terminate()


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    env = dict(os.environ, DISPLAY=DISPLAY)
    os.environ["DISPLAY"] = DISPLAY
    xvfb = subprocess.Popen(["Xvfb", DISPLAY, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wm = None
    try:
        wait_for("Xvfb", lambda: os.path.exists("/tmp/.X11-unix/X" + DISPLAY[1:]))
        wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)
        with tempfile.TemporaryDirectory() as work:
            os.chmod(work, 0o700)
            check_xembed(build, env, work)
        for scale in (1, 2):
            with tempfile.TemporaryDirectory() as work:
                os.chmod(work, 0o700)
                check_sni(build, env, work, scale)
    finally:
        if wm:
            wm.terminate()
        xvfb.terminate()


if __name__ == "__main__":
    main()
