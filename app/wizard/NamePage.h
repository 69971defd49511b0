#pragma once

#include "app/store/Alarm.h"
#include "app/wizard/Refusal.h"

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace wizard {

// The wizard's first page: the reminder's name and its message.
class NamePage : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kNeedName = QStringLiteral("You must give your reminder a name.");
    static inline const QString kNeedMessage =
        QStringLiteral("You must give your reminder a message to display.");

    explicit NamePage(QWidget* parent);

    // The name and message of a stored reminder, as they are.
    void fill(const store::Alarm& alarm);
    // A name and a message that are not blank; the first missing one refuses.
    std::optional<Refusal> check() const;
    // The name and message as typed (not trimmed).
    void read(store::Alarm& alarm) const;

    QString name() const;
    QString message() const;

    QLineEdit* nameBox() const { return txtReminderName; }
    QPlainTextEdit* messageBox() const { return txtDescMessage; }

private:
    QLineEdit* txtReminderName;
    QPlainTextEdit* txtDescMessage;
    QLabel* lblAlarmNameDesc;
};

} // namespace wizard
