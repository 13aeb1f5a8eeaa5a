#include "platform/linux/x11/properties.h"
#include "platform/linux/x11/connection.h"
#include <X11/Xatom.h>

namespace platform::x11 {

namespace {

// In 32-bit units: far more than any title or window list.
constexpr long MaxLength = 1L << 20;

struct RawProperty {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    XPtr<unsigned char> data;
};

std::optional<RawProperty> readRaw(Display* display, Window window, Atom property, Atom type)
{
    RawProperty raw;
    unsigned long bytesAfter = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, MaxLength, False, type, &raw.type,
                                          &raw.format, &raw.items, &bytesAfter, &data);
    raw.data.reset(data);
    if (status != Success || raw.type == None) return std::nullopt;
    if (type != AnyPropertyType && raw.type != type) return std::nullopt;
    return raw;
}

} // namespace

std::optional<std::vector<unsigned long>> readLongs(Display* display, Window window, Atom property, Atom type)
{
    const auto raw = readRaw(display, window, property, type);
    if (!raw || raw->format != 32) return std::nullopt;
    // Xlib hands 32-bit items out as C longs, whatever their width.
    const auto* items = reinterpret_cast<const unsigned long*>(raw->data.get());
    return std::vector<unsigned long>(items, items + raw->items);
}

std::optional<Window> readWindow(Display* display, Window window, Atom property)
{
    const auto items = readLongs(display, window, property, XA_WINDOW);
    if (!items || items->empty()) return std::nullopt;
    return items->front();
}

std::optional<TextProperty> readText(Display* display, Window window, Atom property)
{
    const auto raw = readRaw(display, window, property, AnyPropertyType);
    if (!raw || raw->format != 8) return std::nullopt;
    const auto* bytes = reinterpret_cast<const char*>(raw->data.get());
    return TextProperty{raw->type, std::string(bytes, bytes + raw->items)};
}

} // namespace platform::x11
