#pragma once

#include <QPixmap>
#include <QSize>

// The pictures of the alert window, drawn by the library itself at the screen's pixel density.
namespace dorlisk::artwork {

inline constexpr QSize kWindowSize{353, 219};
inline constexpr QSize kBellSize{128, 128};
inline constexpr QSize kSmallImageSize{16, 16};

// The window's face: frame, title strip, heading band, message panel and button bar.
QPixmap background(qreal devicePixelRatio);
// A ringing bell; its right part runs under the window's right edge, so the bell keeps left of it.
QPixmap bell(qreal devicePixelRatio);
// The close image of the title strip: resting and highlighted.
QPixmap closeResting(qreal devicePixelRatio);
QPixmap closeHighlighted(qreal devicePixelRatio);
// The small error icon beside "Unable to send message online.".
QPixmap errorIcon(qreal devicePixelRatio);

} // namespace dorlisk::artwork
