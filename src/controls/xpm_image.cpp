#include "controls/xpm_image.h"

#include <QImageReader>

namespace dirpad {

QImage readXpm(const QString& path)
{
    // With the format named and detection off, the reader goes straight to the built-in handler.
    QImageReader reader(path, "xpm");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace dirpad
