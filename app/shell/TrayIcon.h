#pragma once

#include <QObject>
#include <QPointer>

class QMenu;
#include <QSystemTrayIcon>

namespace shell {

// The bell in the notification area with the tool tip "Keldro Reminder". Added once by the
// start-up sequence and removed at once by the exit sequence. A double-click and a right-click
// are passed on; a single click does nothing.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    static inline const QString kToolTip = QStringLiteral("Keldro Reminder");

    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    // The tray menu, popped up by a right-click.
    void setMenu(QMenu* menu);

    void add();
    // Takes the icon out of the notification area at once.
    void remove();
    bool isAdded() const;

    // The platform's icon object (null once removed).
    QSystemTrayIcon* platformIcon() const { return m_icon; }

signals:
    void doubleClicked();
    // Any notification of the icon (a click, the menu): the window resets its hover decorations.
    void used();

private:
    QPointer<QSystemTrayIcon> m_icon;
};

} // namespace shell
