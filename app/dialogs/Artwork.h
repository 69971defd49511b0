#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The program's pictures are drawings (SVG resources). They are rendered at the size and pixel
// density they are shown at, so they stay sharp at 100 % and 200 % scaling alike.
namespace dialogs::Artwork {

// An icon drawn from the drawing at every size it is asked for.
QIcon icon(const QString& resourcePath);

// The drawing rendered into a pixmap of the given size in device-independent pixels.
QPixmap pixmap(const QString& resourcePath, const QSize& size, qreal devicePixelRatio = 1.0);

// True when the resource holds a drawing that can be rendered.
bool exists(const QString& resourcePath);

} // namespace dialogs::Artwork
