#include "shell/qt/pictures.h"
#include <QPixmap>

namespace shell::qt::pictures {

namespace {

// Trays ask for 16 to 48 pixels; each size is drawn, not scaled.
constexpr int IconSizes[] = {16, 22, 24, 32, 48};

} // namespace

QImage image(const artwork::Canvas& canvas)
{
    QImage result(canvas.size(), canvas.size(), QImage::Format_ARGB32);
    for (int y = 0; y < canvas.size(); ++y)
        for (int x = 0; x < canvas.size(); ++x) {
            const artwork::Colour c = canvas.at(x, y);
            result.setPixel(x, y, qRgba(c.r, c.g, c.b, c.a));
        }
    return result;
}

QIcon glyph(artwork::Glyph which, int size)
{
    // Drawn for screens of a larger text size too, where Qt scales the
    // window by 1.5 or 2: a picture drawn at that size stays sharp.
    QIcon icon;
    for (const int pixels : {size, size * 3 / 2, size * 2}) {
        icon.addPixmap(QPixmap::fromImage(image(artwork::glyph(which, pixels, false))), QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(image(artwork::glyph(which, pixels, true))), QIcon::Disabled);
    }
    return icon;
}

QIcon stillIcon()
{
    QIcon icon;
    for (const int size : IconSizes) icon.addPixmap(QPixmap::fromImage(image(artwork::stillIcon(size))));
    return icon;
}

QIcon animationFrame(int index)
{
    QIcon icon;
    for (const int size : IconSizes) icon.addPixmap(QPixmap::fromImage(image(artwork::animationFrame(index, size))));
    return icon;
}

} // namespace shell::qt::pictures
