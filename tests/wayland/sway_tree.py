#!/usr/bin/env python3
"""What sway shows, for the tests: its windows, one per line, as

    <focused 0|1> <visible 0|1> <shell> <fullscreen 0|1> <title>

with shell "xdg_shell" (a native Wayland window) or "xwayland" (an X11
one), read from `swaymsg -t get_tree` of the session's SWAYSOCK.
"""
import json
import subprocess
import sys


def views(node):
    if node.get("type") in ("con", "floating_con") and node.get("shell"):
        yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from views(child)


def main():
    tree = json.loads(subprocess.run(["swaymsg", "-t", "get_tree"], check=True, capture_output=True).stdout)
    for view in views(tree):
        print(int(view.get("focused", False)), int(view.get("visible", False)), view["shell"],
              int(view.get("fullscreen_mode", 0) != 0), view.get("name") or "")
    return 0


if __name__ == "__main__":
    sys.exit(main())
