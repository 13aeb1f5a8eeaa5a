#!/usr/bin/env python3
"""Prints a C++ string literal holding the Windows-1251 bytes of each argument.

The sources stay ASCII so every compiler sees the same bytes, whatever its
source or execution character set.
"""
import sys


def literal(text: str) -> str:
    out, prev_escape = [], False
    for byte in text.encode("cp1251"):
        ch = chr(byte)
        if byte >= 0x80 or byte < 0x20 or ch in '"\\':
            out.append("\\x%02X" % byte)
            prev_escape = True
            continue
        if prev_escape and ch in "0123456789abcdefABCDEF":
            out.append('" "')
        out.append(ch)
        prev_escape = False
    return '"' + "".join(out) + '"'


if __name__ == "__main__":
    for arg in sys.argv[1:]:
        print(f"{literal(arg)}  // {arg}")
