/*
 * Builds the font, frame flags and surface settings that the dialogs here apply in their
 * constructors, so that their windows look alike.
 */
#include "app/dialogs/WindowLook.h"

#include <QPalette>
#include <QStringList>
#include <QWidget>

namespace dialogs::WindowLook {

QFont windowFont(qreal pointSize, bool bold)
{
    QFont font;
    // Qt tries these families in order and takes the first one installed, ending with the generic
    // sans-serif.
    font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Bitstream Vera Sans"), QStringLiteral("Tahoma"),
                      QStringLiteral("sans-serif")});
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

Qt::WindowFlags toolWindowFlags()
{
    // Tool keeps the window out of the task bar. CustomizeWindowHint with only the title and close
    // hints drops the minimise and maximise boxes.
    return Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
           Qt::MSWindowsFixedSizeDialogHint;
}

void apply(QWidget* window, int clientWidth, int clientHeight)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(0x10, 0x10, 0x10));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setFont(windowFont());
    // Equal minimum and maximum sizes stop resizing; dialogs that grow call setFixedSize again.
    window->setFixedSize(clientWidth, clientHeight);
}

} // namespace dialogs::WindowLook
