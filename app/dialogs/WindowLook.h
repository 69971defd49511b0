#pragma once

#include <QFont>
#include <QString>
#include <Qt>

class QWidget;

// The look every window of the program shares: white, Verdana 8.25 pt, a small fixed tool-window
// frame, the bell as its icon.
namespace dialogs::WindowLook {

// Verdana 8.25 pt, falling back to the metrically closest fonts when Verdana is not installed.
QFont windowFont(qreal pointSize = 8.25, bool bold = false);

// A fixed frame of the tool-window kind: caption bar with a close box, no resizing, not in the
// task bar.
Qt::WindowFlags toolWindowFlags();

// White surface, the window font, fixed client size.
void apply(QWidget* window, int clientWidth, int clientHeight);

// The drawing of the bell, the program's icon.
inline const QString kBellPicture = QStringLiteral(":/dialogs/bell.svg");

} // namespace dialogs::WindowLook
