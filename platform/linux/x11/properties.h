#pragma once
// Reading window properties. Each read answers none when the property is
// absent, has another type, or the window is gone.
#include <X11/Xlib.h>
#include <optional>
#include <string>
#include <vector>

namespace platform::x11 {

// The items of a 32-bit property of that type (WINDOW, ATOM, CARDINAL...).
std::optional<std::vector<unsigned long>> readLongs(Display* display, Window window, Atom property,
                                                    Atom type);
// The first window a WINDOW property names; 0 for None.
std::optional<Window> readWindow(Display* display, Window window, Atom property);

struct TextProperty {
    Atom type = 0; // STRING, UTF8_STRING, COMPOUND_TEXT...
    std::string bytes;
};
// An 8-bit property of any type.
std::optional<TextProperty> readText(Display* display, Window window, Atom property);

} // namespace platform::x11
