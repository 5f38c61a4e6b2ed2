#include "platform/ui/ImagePlugins.h"

#include <QBuffer>
#include <QImageReader>

namespace platform::ui {

void LoadImageFormatPlugins()
{
    // A reader told a format asks each plugin whether it reads that format
    // before it turns to the built-in handlers: that question loads them all.
    QBuffer nothing;
    nothing.open(QIODevice::ReadOnly);
    QImageReader reader(&nothing, "png");
    static_cast<void>(reader.canRead());
}

}  // namespace platform::ui
