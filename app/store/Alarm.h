#pragma once

#include "app/store/PackedTexts.h"

#include <QString>
#include <atomic>
#include <memory>
#include <utility>

namespace store {

// One reminder: five texts, stored as written, without validation or conversion. The texts are
// kept together in one compact block, since a user may keep a great many reminders; each read
// hands out the text as a QString of its own.
class Alarm
{
public:
    Alarm() = default;
    Alarm(const QString& name, const QString& description, const QString& type, const QString& time,
          const QString& notify)
        : m_texts({QStringView(name), QStringView(description), QStringView(type), QStringView(time),
                   QStringView(notify)}),
          m_revision(nextRevision())
    {
    }

    Alarm(const Alarm& other) : m_texts(other.m_texts), m_revision(other.m_revision) { nextRevision(); }
    Alarm& operator=(const Alarm& other)
    {
        m_texts = other.m_texts;
        m_revision = other.m_revision;
        nextRevision();
        return *this;
    }
    // A record moved from is left with five empty texts, and the revision of that state.
    Alarm(Alarm&& other) noexcept
        : m_texts(std::move(other.m_texts)), m_revision(std::exchange(other.m_revision, 0))
    {
        nextRevision();
    }
    Alarm& operator=(Alarm&& other) noexcept
    {
        m_texts = std::move(other.m_texts);
        m_revision = std::exchange(other.m_revision, 0);
        nextRevision();
        return *this;
    }

    // The five texts in the order above, in their compact form or not.
    explicit Alarm(const std::array<CompactText::TextRef, 5>& texts)
        : m_texts(texts), m_revision(nextRevision())
    {
    }

    QString AlarmName() const { return m_texts.text(kName); }
    void setAlarmName(const QString& vData)
    {
        m_texts.setText(kName, vData);
        m_revision = nextRevision();
    }
    QString AlarmDescription() const { return m_texts.text(kDescription); }
    void setAlarmDescription(const QString& vData)
    {
        m_texts.setText(kDescription, vData);
        m_revision = nextRevision();
    }
    // The schedule kind: "1" one time, "2" every day, "3" every week, "4" every month.
    QString AlarmType() const;
    void setAlarmType(const QString& vData)
    {
        m_texts.setText(kType, vData);
        m_revision = nextRevision();
    }
    // "MM-D-YYYY h:mm AM" as the wizard writes it.
    QString AlarmTime() const { return m_texts.text(kTime); }
    void setAlarmTime(const QString& vData)
    {
        m_texts.setText(kTime, vData);
        m_revision = nextRevision();
    }
    // Notification entries, each followed by ";".
    QString AlarmNotify() const { return m_texts.text(kNotify); }
    void setAlarmNotify(const QString& vData)
    {
        m_texts.setText(kNotify, vData);
        m_revision = nextRevision();
    }

    // The name and the time without copying them, valid until the record is changed or destroyed.
    CompactText::TextRef nameRef() const { return m_texts.ref(kName); }
    CompactText::TextRef timeRef() const { return m_texts.ref(kTime); }

    // The state of the texts: a number that a record takes at every change and that a copy
    // takes with its texts, so two records with one revision hold the same texts. A record with
    // five empty texts made by the default constructor has revision 0.
    quint64 revision() const { return m_revision; }
    // A number that grows whenever any record anywhere is made, copied, moved or changed: while it
    // stays the same, every record holds the texts and the revision it held.
    static quint64 changeCount() { return counter().load(std::memory_order_relaxed); }

    bool operator==(const Alarm& other) const { return m_texts == other.m_texts; }

private:
    enum Field : size_t
    {
        kName,
        kDescription,
        kType,
        kTime,
        kNotify
    };
    static std::atomic<quint64>& counter()
    {
        static std::atomic<quint64> last{0};
        return last;
    }
    static quint64 nextRevision() { return counter().fetch_add(1, std::memory_order_relaxed) + 1; }

    PackedTexts<5> m_texts;
    quint64 m_revision = 0;
};

using AlarmPtr = std::shared_ptr<Alarm>;

// The schedule kind codes.
namespace AlarmTypes {
inline const QString OneTime = QStringLiteral("1");
inline const QString Daily = QStringLiteral("2");
inline const QString Weekly = QStringLiteral("3");
inline const QString Monthly = QStringLiteral("4");
} // namespace AlarmTypes

inline QString Alarm::AlarmType() const
{
    // The kind codes are handed out shared rather than made anew at every read.
    const CompactText::TextRef type = m_texts.ref(kType);
    if (type.size == 1) {
        switch (type.at(0)) {
        case u'1':
            return AlarmTypes::OneTime;
        case u'2':
            return AlarmTypes::Daily;
        case u'3':
            return AlarmTypes::Weekly;
        case u'4':
            return AlarmTypes::Monthly;
        default:
            break;
        }
    }
    return type.toString();
}

// The key a reminder is filed under: "k" followed by its name.
inline QString reminderKey(const QString& alarmName)
{
    return QLatin1Char('k') + alarmName;
}

} // namespace store
