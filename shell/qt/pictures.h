#pragma once
// The program's artwork (shell/common/artwork.h) as Qt images and icons.
#include "shell/common/artwork.h"
#include <QIcon>
#include <QImage>

namespace shell::qt::pictures {

QImage image(const artwork::Canvas& canvas);
// The button glyph, with its grey picture for the disabled state.
QIcon glyph(artwork::Glyph which, int size);
QIcon stillIcon();
QIcon animationFrame(int index);

} // namespace shell::qt::pictures
