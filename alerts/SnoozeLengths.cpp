#include "alerts/SnoozeLengths.h"

#include "platform/Registry.h"

namespace dorlisk::snooze {

using platform::Hive;

QList<int> lengths()
{
    return {5, 10, 15, 30, 60};
}

QString caption(int minutes)
{
    if (minutes == 60)
        return QStringLiteral("1 hour");
    return QStringLiteral("%1 minutes").arg(minutes);
}

QList<int> offeredOrder(std::optional<int> lastChosen)
{
    QList<int> order = lengths();
    if (lastChosen && order.removeOne(*lastChosen))
        order.prepend(*lastChosen);
    return order;
}

QString settingsKey()
{
    return QStringLiteral("Software\\Keldro\\Dorlisk");
}

QString lastChosenValueName()
{
    return QStringLiteral("LastSnooze");
}

std::optional<int> lastChosen()
{
    const auto value =
        platform::Registry::queryValue(Hive::CurrentUser, settingsKey(), lastChosenValueName());
    if (!value)
        return std::nullopt;
    // Text as the store keeps it: the number of minutes, with its terminating zero.
    QString text = value->data;
    if (text.endsWith(QChar(0)))
        text.chop(1);
    bool ok = false;
    const int minutes = text.trimmed().toInt(&ok);
    if (!ok || !lengths().contains(minutes))
        return std::nullopt;
    return minutes;
}

void rememberChosen(int minutes)
{
    if (!lengths().contains(minutes))
        return;
    // Not kept is no harm: the choice comes in its usual place next time.
    platform::Registry::setValue(Hive::CurrentUser, settingsKey(), lastChosenValueName(),
                                 {platform::RegistryType::Text, QString::number(minutes) + QChar(0)});
}

} // namespace dorlisk::snooze
