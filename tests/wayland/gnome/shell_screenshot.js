// shell_screenshot.js FILE: a screenshot of the whole screen through
// GNOME Shell's own interface, which answers only the callers it knows:
// this one takes the name of GNOME's screenshot program on the session
// bus first (a bus of the test session's own).
const { Gio, GLib } = imports.gi;
const bus = Gio.bus_get_sync(Gio.BusType.SESSION, null);
bus.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', 'RequestName',
    new GLib.Variant('(su)', ['org.gnome.Screenshot', 4]), null, Gio.DBusCallFlags.NONE, -1, null);
const [done] = bus.call_sync('org.gnome.Shell.Screenshot', '/org/gnome/Shell/Screenshot',
    'org.gnome.Shell.Screenshot', 'Screenshot', new GLib.Variant('(bbs)', [false, false, ARGV[0]]), null,
    Gio.DBusCallFlags.NONE, 10000, null).deep_unpack();
imports.system.exit(done ? 0 : 1);
