#include "controls/xpm_image.h"

#include <QImageReader>

namespace dirpad::front_qt {

QImage readXpm(const QString& path)
{
    // With the format named and detection off, the reader goes straight to the built-in handler.
    QImageReader reader(path, "xpm");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage readGlyph(const QString& path)
{
    QImage image = readXpm(path).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == key)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
    }
    return image;
}

} // namespace dirpad::front_qt
