/*
 * Builds the details text of one reminder from its fields, an optional note and its notification
 * entries, ending every line with kLineEnd.
 */
#include "app/views/DetailsText.h"

#include "app/store/NotifyList.h"

namespace views::DetailsText {

// Any type that is not one of the four store::AlarmTypes constants gives an empty string, and
// build then leaves out the schedule line and its empty line.
QString scheduleWords(const QString& alarmType)
{
    if (alarmType == store::AlarmTypes::OneTime)
        return QStringLiteral("One time reminder");
    if (alarmType == store::AlarmTypes::Daily)
        return QStringLiteral("Every day reminder");
    if (alarmType == store::AlarmTypes::Weekly)
        return QStringLiteral("Weekly reminder");
    if (alarmType == store::AlarmTypes::Monthly)
        return QStringLiteral("Monthly reminder");
    return {};
}

QString build(const store::Alarm& alarm, const QString& note)
{
    QString text;
    text += alarm.AlarmName() + kLineEnd;
    text += alarm.AlarmDescription() + kLineEnd + kLineEnd;
    text += alarm.AlarmTime() + kLineEnd + kLineEnd;
    if (!note.isEmpty())
        text += note + kLineEnd + kLineEnd;
    const QString schedule = scheduleWords(alarm.AlarmType());
    if (!schedule.isEmpty())
        text += schedule + kLineEnd + kLineEnd;
    text += QStringLiteral("Sent to Screen and:") + kLineEnd;
    // Each entry gets four spaces in front and its own line end, so the text always ends in
    // kLineEnd, even when there are no entries.
    for (const QString& entry : store::NotifyList::entries(alarm.AlarmNotify()))
        text += QStringLiteral("    ") + entry + kLineEnd;
    return text;
}

} // namespace views::DetailsText
