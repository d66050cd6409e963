// The program's own pictures, all XPM files in its resources, read by Qt's built-in XPM reader.
// Reading them by path alone would have Qt load and ask every image-format plugin on the system
// whether it knows the picture, which costs about a millisecond at start and finds nothing.
#pragma once

#include <QImage>
#include <QString>

namespace dirpad::front_qt {

[[nodiscard]] QImage readXpm(const QString& path);
// A list glyph: the picture with the colour of its bottom-left pixel, its background, made
// transparent wherever it appears. A null image when it can't be read.
[[nodiscard]] QImage readGlyph(const QString& path);

} // namespace dirpad::front_qt
