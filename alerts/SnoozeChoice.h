#pragma once

#include <QMenu>

namespace dorlisk {

// The lengths a snooze can last, offered in a small menu under the Snooze button. The first length
// is highlighted as it opens, so Enter alone takes it; the arrow keys move, Enter chooses, Escape
// leaves without a choice. The menu goes away by itself once it closes.
class SnoozeChoice : public QMenu
{
    Q_OBJECT

public:
    // lengths in minutes, in the order they are offered.
    SnoozeChoice(const QList<int>& lengths, QWidget* parent);

    // Opens under the button (above it where the screen ends below) and highlights the first length.
    void popUpUnder(QWidget* button);

signals:
    void chosen(int minutes);
};

} // namespace dorlisk
