#pragma once

#include <QString>
#include <memory>

namespace store {

// One reminder: five texts, stored as written, without validation or conversion.
class Alarm
{
public:
    Alarm() = default;
    Alarm(QString name, QString description, QString type, QString time, QString notify)
        : m_name(std::move(name)), m_description(std::move(description)), m_type(std::move(type)),
          m_time(std::move(time)), m_notify(std::move(notify))
    {
    }

    const QString& AlarmName() const { return m_name; }
    void setAlarmName(const QString& vData) { m_name = vData; }
    const QString& AlarmDescription() const { return m_description; }
    void setAlarmDescription(const QString& vData) { m_description = vData; }
    // The schedule kind: "1" one time, "2" every day, "3" every week, "4" every month.
    const QString& AlarmType() const { return m_type; }
    void setAlarmType(const QString& vData) { m_type = vData; }
    // "MM-D-YYYY h:mm AM" as the wizard writes it.
    const QString& AlarmTime() const { return m_time; }
    void setAlarmTime(const QString& vData) { m_time = vData; }
    // Notification entries, each followed by ";".
    const QString& AlarmNotify() const { return m_notify; }
    void setAlarmNotify(const QString& vData) { m_notify = vData; }

    bool operator==(const Alarm&) const = default;

private:
    QString m_name;
    QString m_description;
    QString m_type;
    QString m_time;
    QString m_notify;
};

using AlarmPtr = std::shared_ptr<Alarm>;

// The schedule kind codes.
namespace AlarmTypes {
inline const QString OneTime = QStringLiteral("1");
inline const QString Daily = QStringLiteral("2");
inline const QString Weekly = QStringLiteral("3");
inline const QString Monthly = QStringLiteral("4");
} // namespace AlarmTypes

// The key a reminder is filed under: "k" followed by its name.
inline QString reminderKey(const QString& alarmName)
{
    return QLatin1Char('k') + alarmName;
}

} // namespace store
