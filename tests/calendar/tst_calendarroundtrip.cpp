// Writing reminders as a calendar file: a valid calendar that reads back as the same reminders,
// with stable UIDs, and reminders that cannot be written left out and counted.
#include "app/calendar/CalendarExport.h"
#include "app/calendar/CalendarImport.h"
#include "app/calendar/IcalPtr.h"
#include "app/scheduler/DueTest.h"
#include "tests/calendar/CalendarTestData.h"
#include "tests/support/TestEnvironment.h"

#include <QTemporaryDir>
#include <QtTest>
#include <libical/ical.h>

using namespace calendar;

namespace {

QDateTime now()
{
    // A fixed clock passed to every export and import, so DTSTAMP values and any time-dependent
    // choices come out the same on each run; eventsStandAlone compares bytes of separate exports
    // and relies on all of them getting this same value.
    return QDateTime(QDate(2026, 3, 1), QTime(12, 0));
}

// Builds a stored reminder whose time is written through calendartest::wizardText, the same form
// the round trip compares against; notify defaults to empty, meaning no sound, e-mail or SMS.
store::Alarm record(const QString& name, const QString& message, const QString& kind, const QDateTime& at,
                    const QString& notify = QString())
{
    return store::Alarm(name, message, kind, calendartest::wizardText(at), notify);
}

// Date and time only, so the result is in local time, as the reminders store it.
QDateTime local(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

} // namespace

// Export-then-import tests for reminders, plus checks on the written text against libical and
// against per-reminder exports.
class tst_CalendarRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void validCalendar();
    void stableUids();
    void eventsStandAlone();
    void leftOut();

private:
    // Holds the copied sound file for the whole run; QTemporaryDir removes it when the test object
    // goes.
    QTemporaryDir m_folder;
    // A path with a space in the folder name and a space and '#' in the file name, so the sound's
    // path must survive being written and read back unchanged.
    QString m_sound;
};

void tst_CalendarRoundTrip::initTestCase()
{
    QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("my sounds")));
    m_sound = m_folder.filePath(QStringLiteral("my sounds/bell #1.mp3"));
    // QFile::copy fails if the target already exists, so this also checks the folder started
    // empty.
    QVERIFY(QFile::copy(QStringLiteral(KELDRO_TEST_BELL), m_sound));
}

void tst_CalendarRoundTrip::roundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("notify"); // "@SOUND@" stands for a real MP3 file's path

    // Kinds are the store's own strings, so a mismatch in the reader shows up as a changed
    // AlarmType.
    const QString one = store::AlarmTypes::OneTime;
    const QString daily = store::AlarmTypes::Daily;
    const QString weekly = store::AlarmTypes::Weekly;
    const QString monthly = store::AlarmTypes::Monthly;
    QTest::newRow("one time") << QStringLiteral("Dentist") << QStringLiteral("Bring the X-rays.") << one
                              << local(2026, 3, 15, 9, 30) << QString();
    QTest::newRow("just after midnight") << QStringLiteral("Night") << QStringLiteral("Sleep.") << one
                                         << local(2026, 3, 15, 0, 5) << QString();
    QTest::newRow("just after noon") << QStringLiteral("Noon") << QStringLiteral("Eat.") << one
                                     << local(2026, 3, 15, 12, 30) << QString();
    // Built directly with the QDateTime constructor rather than through local(); it is still local
    // time.
    QTest::newRow("in the hour the clocks repeat here")
        << QStringLiteral("Gap") << QStringLiteral("The wall clock, as written.") << one
        << QDateTime(QDate(2026, 11, 1), QTime(1, 30)) << QString();
    QTest::newRow("daily, begun long ago") << QStringLiteral("Pills") << QStringLiteral("Two of them.")
                                           << daily << local(2019, 1, 10, 7, 15) << QString();
    QTest::newRow("weekly") << QStringLiteral("Review") << QStringLiteral("Room 4.") << weekly
                            << local(2026, 3, 3, 18, 0) << QString();
    // The 31st does not exist in every month, so the monthly rule must keep the day as written
    // rather than one clamped to a shorter month.
    QTest::newRow("monthly on the 31st") << QStringLiteral("Rent") << QStringLiteral("Pay it.") << monthly
                                         << local(2026, 1, 31, 20, 45) << QString();
    // The name has a comma, a semicolon and a backslash, and the message has newlines, a blank
    // line and a tab. Calendar text escapes the first four, so each must be escaped on writing and
    // unescaped on reading.
    QTest::newRow("characters calendar files escape")
        << QStringLiteral("Lunch, with Ann; bring \\ cake")
        << QStringLiteral("Line one\nLine two\n\n\tafter a blank") << one << local(2026, 3, 16, 13, 0)
        << QString();
    // The message is 40 copies of five UTF-16 units, which is 400 UTF-8 octets with characters of
    // two and four octets. That is far past the 75-octet line limit, so it must be folded and
    // joined again without losing a character.
    QTest::newRow("long texts beyond Latin-1, folded")
        << QString(QStringLiteral(u"Café ☕ Zoë ")).repeated(12) + QStringLiteral("end")
        << QString(QStringLiteral(u"ééé😀")).repeated(40) << one << local(2026, 3, 16, 13, 0) << QString();
    // Notify entries are each ended by ';', and e-mail and SMS addresses share the one list.
    QTest::newRow("e-mail and SMS") << QStringLiteral("Call") << QStringLiteral("Call Bob.") << one
                                    << local(2026, 3, 17, 8, 0)
                                    << QStringLiteral("ann@example.com;5551234@sms.example.net;");
    QTest::newRow("sound") << QStringLiteral("Ring") << QStringLiteral("Ring!") << one
                           << local(2026, 3, 17, 8, 0) << QStringLiteral("@SOUND@;");
    // Sound, an address with an apostrophe and a '+' tag, and an SMS address together on a weekly
    // reminder, in one notify list.
    QTest::newRow("everything") << QStringLiteral("All") << QStringLiteral("All of it.") << weekly
                                << local(2026, 2, 17, 8, 0)
                                << QStringLiteral("@SOUND@;o'brien+tag@example.com;5551234@sms.example.net;");
}

void tst_CalendarRoundTrip::roundTrip()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, kind);
    QFETCH(QDateTime, at);
    QFETCH(QString, notify);
    // Only after fetching can the placeholder become the real path, since m_sound is set in
    // initTestCase.
    notify.replace(QStringLiteral("@SOUND@"), m_sound);

    const store::Alarm alarm = record(name, message, kind, at, notify);
    // A guard on the row itself: the record must be due at its own time, so a failure here points
    // at the data rather than the calendar code.
    QVERIFY(scheduler::isDue(alarm, at));
    // The row's UID ends in qHash(name) in hex, padded with '0' to at least 12 digits; a hash of
    // 0xabc gives "000000000abc". Distinct names thus give distinct UIDs.
    const QString uid = QStringLiteral("3f1c9a52-0000-4000-8000-%1@keldro-reminder")
                            .arg(qHash(name), 12, 16, QLatin1Char('0'));
    const ExportResult exported = exportCalendar({ExportItem{alarm, uid}}, now());
    QCOMPARE(exported.exported, 1);

    // Reading uses the same clock as writing.
    const ImportResult imported = importCalendar(exported.data, now());
    QCOMPARE(imported.error, ImportError::None);
    QCOMPARE(imported.skipped.size(), size_t(0));
    QCOMPARE(imported.reminders.size(), size_t(1));
    const store::Alarm& back = imported.reminders.front().alarm;
    // Field by field rather than the whole record, so a failure names the field that changed.
    QCOMPARE(back.AlarmName(), alarm.AlarmName());
    QCOMPARE(back.AlarmDescription(), alarm.AlarmDescription());
    QCOMPARE(back.AlarmType(), alarm.AlarmType());
    QCOMPARE(back.AlarmTime(), alarm.AlarmTime());
    QCOMPARE(back.AlarmNotify(), alarm.AlarmNotify());
    QCOMPARE(imported.reminders.front().uid, uid);
    // The sound file exists and the addresses are valid, so nothing may be dropped on the way back
    // in.
    QCOMPARE(imported.soundsLeftOut, 0);
    QCOMPARE(imported.addressesLeftOut, 0);
}

void tst_CalendarRoundTrip::validCalendar()
{
    const std::vector<ExportItem> items = {
        {record(QStringLiteral("Dentist"), QStringLiteral("X-rays"), store::AlarmTypes::OneTime,
                local(2026, 3, 15, 9, 30), m_sound + QStringLiteral(";ann@example.com;")),
         QStringLiteral("a@test")},
        {record(QStringLiteral("Rent"), QString(), store::AlarmTypes::Monthly, local(2026, 1, 31, 20, 45)),
         QStringLiteral("b@test")},
    };
    // Dentist has a sound and an e-mail address; Rent has no message and no notify list.
    const ExportResult exported = exportCalendar(items, now());
    QCOMPARE(exported.exported, 2);

    // Lines end in CR LF and are folded to at most 75 octets.
    const QList<QByteArray> lines = exported.data.split('\n');
    QVERIFY(lines.last().isEmpty());
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QVERIFY2(lines[i].endsWith('\r'), lines[i].constData());
        // The '\r' is not counted; the QByteArray size is in octets, which is what the 75 limit is
        // about.
        QVERIFY2(lines[i].size() - 1 <= 75, lines[i].constData());
    }

    // The properties the standard requires, once each where it says so.
    const IcalComponentPtr root(icalparser_parse_string(exported.data.constData()));
    QVERIFY(root);
    QCOMPARE(icalcomponent_isa(root.get()), ICAL_VCALENDAR_COMPONENT);
    // libical adds error properties for what it cannot parse; none may be there.
    QCOMPARE(icalcomponent_count_errors(root.get()), 0);
    // Counts the direct properties of one kind on a component.
    const auto count = [](icalcomponent* component, icalproperty_kind kind) {
        return IcalWalk::properties(component, kind).size();
    };
    QCOMPARE(count(root.get(), ICAL_VERSION_PROPERTY), size_t(1));
    QCOMPARE(count(root.get(), ICAL_PRODID_PROPERTY), size_t(1));
    const std::vector<icalcomponent*> events = IcalWalk::children(root.get(), ICAL_VEVENT_COMPONENT);
    QCOMPARE(events.size(), size_t(2));
    QStringList actions;
    for (icalcomponent* event : events) {
        QCOMPARE(count(event, ICAL_UID_PROPERTY), size_t(1));
        QCOMPARE(count(event, ICAL_DTSTAMP_PROPERTY), size_t(1));
        QVERIFY(icaltime_is_utc(icalcomponent_get_dtstamp(event)));
        QCOMPARE(count(event, ICAL_DTSTART_PROPERTY), size_t(1));
        // One-time reminders have no RRULE; repeating ones have exactly one.
        QVERIFY(count(event, ICAL_RRULE_PROPERTY) <= 1);
        const std::vector<icalcomponent*> alarms = IcalWalk::children(event, ICAL_VALARM_COMPONENT);
        QVERIFY(!alarms.empty());
        for (icalcomponent* alarm : alarms) {
            QCOMPARE(count(alarm, ICAL_ACTION_PROPERTY), size_t(1));
            QCOMPARE(count(alarm, ICAL_TRIGGER_PROPERTY), size_t(1));
            const icalproperty_action action =
                icalproperty_get_action(icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY));
            // Actions are gathered across both events in order, as numbers, for the single
            // comparison after the loop.
            actions.append(QString::number(int(action)));
            if (action == ICAL_ACTION_DISPLAY || action == ICAL_ACTION_EMAIL)
                QCOMPARE(count(alarm, ICAL_DESCRIPTION_PROPERTY), size_t(1));
            if (action == ICAL_ACTION_EMAIL) {
                QCOMPARE(count(alarm, ICAL_SUMMARY_PROPERTY), size_t(1));
                QVERIFY(count(alarm, ICAL_ATTENDEE_PROPERTY) >= 1);
            }
            if (action == ICAL_ACTION_AUDIO)
                QCOMPARE(count(alarm, ICAL_ATTACH_PROPERTY), size_t(1));
        }
        // The display alarm comes first: it is the one other programs show.
        QCOMPARE(
            icalproperty_get_action(icalcomponent_get_first_property(alarms.front(), ICAL_ACTION_PROPERTY)),
            ICAL_ACTION_DISPLAY);
    }
    // Dentist with a sound and an e-mail address gives display, audio and e-mail alarms in that
    // order. Rent, with nothing to notify, gives only the display alarm.
    QCOMPARE(actions,
             (QStringList{QString::number(ICAL_ACTION_DISPLAY), QString::number(ICAL_ACTION_AUDIO),
                          QString::number(ICAL_ACTION_EMAIL), QString::number(ICAL_ACTION_DISPLAY)}));
    // Monthly is written as a bare frequency, with no BYMONTHDAY; the exact text is checked.
    QVERIFY(exported.data.contains("RRULE:FREQ=MONTHLY\r\n"));
    QVERIFY(exported.data.contains("ACTION:AUDIO\r\n"));
    // The e-mail address becomes an ATTENDEE with a mailto: prefix.
    QVERIFY(exported.data.contains("ATTENDEE:mailto:ann@example.com\r\n"));
}

void tst_CalendarRoundTrip::stableUids()
{
    const store::Alarm dentist = record(QStringLiteral("Dentist"), QStringLiteral("X-rays"),
                                        store::AlarmTypes::OneTime, local(2026, 3, 15, 9, 30));
    // Differs from dentist in everything, but its name differs only in case.
    const store::Alarm renamed = record(QStringLiteral("DENTIST"), QStringLiteral("Other"),
                                        store::AlarmTypes::Daily, local(2026, 3, 16, 9, 30));
    const store::Alarm other = record(QStringLiteral("Gym"), QStringLiteral("Go"), store::AlarmTypes::OneTime,
                                      local(2026, 3, 15, 9, 30));
    // Without an identity of its own, a reminder's UID follows its name as the collection keys it.
    const ImportResult first =
        importCalendar(exportCalendar({{dentist, {}}, {other, {}}}, now()).data, now());
    // Written three days later, so a UID that depended on the export time would change; the
    // case-only rename must also keep the UID.
    const ImportResult second =
        importCalendar(exportCalendar({{renamed, {}}, {other, {}}}, now().addDays(3)).data, now());
    QCOMPARE(first.reminders.size(), size_t(2));
    QCOMPARE(second.reminders.size(), size_t(2));
    // The generated UID is whatever uidForName gives for the name.
    QCOMPARE(first.reminders[0].uid, uidForName(QStringLiteral("Dentist")));
    QCOMPARE(second.reminders[0].uid, first.reminders[0].uid);
    QCOMPARE(second.reminders[1].uid, first.reminders[1].uid);
    // Different names must not collide.
    QVERIFY(first.reminders[0].uid != first.reminders[1].uid);
    // With an identity, the UID is that identity, whatever the name.
    const ImportResult third = importCalendar(
        exportCalendar({{dentist, QStringLiteral("id-1")}, {renamed, QStringLiteral("id-2")}}, now()).data,
        now());
    // Given identities win even though dentist and renamed would share a name-based UID.
    QCOMPARE(third.reminders[0].uid, QStringLiteral("id-1"));
    QCOMPARE(third.reminders[1].uid, QStringLiteral("id-2"));
}

void tst_CalendarRoundTrip::eventsStandAlone()
{
    // Many reminders of every shape, written in one export (in parts, side by side), each event is
    // the one an export of that reminder alone gives: nothing of one reminder reaches the next.
    std::vector<ExportItem> items;
    // Four notify shapes: none, sound only, e-mail with SMS, and sound with e-mail.
    const QStringList notifies = {QString(), m_sound + QStringLiteral(";"),
                                  QStringLiteral("ann@example.com;5551234@sms.example.net;"),
                                  m_sound + QStringLiteral(";bob@example.com;")};
    // Each shape varies on its own cycle. For i = 21: no message (21 % 7 == 0), kind Daily and
    // sound-only notify (21 % 4 == 1), 22 April at 21:21, and no identity (21 % 3 == 0).
    for (int i = 0; i < 5000; ++i) {
        const QString kinds[] = {store::AlarmTypes::OneTime, store::AlarmTypes::Daily,
                                 store::AlarmTypes::Weekly, store::AlarmTypes::Monthly};
        items.push_back({record(QStringLiteral("Reminder %1").arg(i),
                                i % 7 == 0 ? QString() : QStringLiteral("Message %1,\nline two").arg(i),
                                kinds[i % 4], local(2026, 4, 1 + i % 28, i % 24, i % 60), notifies[i % 4]),
                         i % 3 == 0 ? QString() : QStringLiteral("id-%1").arg(i)});
    }
    const ExportResult all = exportCalendar(items, now());
    QCOMPARE(all.exported, int(items.size()));
    // An export of nothing is just the calendar's opening lines and its END line. The joined text
    // assumes every export with the same clock opens with these same lines.
    const QByteArray head = exportCalendar({}, now()).data;
    const QByteArray tail = "END:VCALENDAR\r\n";
    QVERIFY(head.endsWith(tail));
    // Keeps the opening lines and drops the END line, so events can be appended.
    QByteArray joined = head.left(head.size() - tail.size());
    for (const ExportItem& item : items) {
        const QByteArray alone = exportCalendar({item}, now()).data;
        // Cuts one reminder's own events out of its single export. The start skips the opening
        // lines, and the length, alone.size() - head.size(), stops before its END line.
        joined += alone.mid(head.size() - tail.size(), alone.size() - head.size());
    }
    joined += tail;
    // Sizes first, so a mismatch gives a readable failure before the 5000-event byte comparison.
    QCOMPARE(all.data.size(), joined.size());
    QVERIFY(all.data == joined);

    const ImportResult back = importCalendar(all.data, now());
    QCOMPARE(back.reminders.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        // A reminder without a message comes back with its name as its message, as the alert shows it.
        store::Alarm expected = items[i].alarm;
        if (expected.AlarmDescription().isEmpty())
            expected.setAlarmDescription(expected.AlarmName());
        // Compares the whole record, so fields not checked by name in roundTrip are covered too.
        QVERIFY(back.reminders[i].alarm == expected);
        // Reminders exported without an identity come back with the name-based UID.
        QCOMPARE(back.reminders[i].uid,
                 items[i].uid.isEmpty() ? uidForName(items[i].alarm.AlarmName()) : items[i].uid);
    }
}

void tst_CalendarRoundTrip::leftOut()
{
    // Only Good and Last can be written. Unreadable has the time text "someday", Strange kind has
    // the kind "5", and Far is dated in 3001. Last, 3000-12-31 23:59, is the last minute still
    // accepted.
    const std::vector<ExportItem> items = {
        {record(QStringLiteral("Good"), QStringLiteral("m"), store::AlarmTypes::OneTime,
                local(2026, 3, 15, 9, 30)),
         {}},
        {store::Alarm(QStringLiteral("Unreadable"), QStringLiteral("m"), store::AlarmTypes::OneTime,
                      QStringLiteral("someday"), QString()),
         {}},
        {store::Alarm(QStringLiteral("Strange kind"), QStringLiteral("m"), QStringLiteral("5"),
                      calendartest::wizardText(local(2026, 3, 15, 9, 30)), QString()),
         {}},
        {record(QStringLiteral("Far"), QStringLiteral("m"), store::AlarmTypes::OneTime,
                local(3001, 1, 1, 9, 0)),
         {}},
        {record(QStringLiteral("Last"), QStringLiteral("m"), store::AlarmTypes::OneTime,
                local(3000, 12, 31, 23, 59)),
         {}},
    };
    const ExportResult exported = exportCalendar(items, now());
    QCOMPARE(exported.exported, 2);
    QCOMPARE(exported.unreadableTimes, 1);
    QCOMPARE(exported.unknownKinds, 1);
    QCOMPARE(exported.beyondLastYear, 1);
    // Left-out names keep the order of the input, one per reminder dropped.
    QCOMPARE(exported.leftOutNames, (QStringList{QStringLiteral("Unreadable"), QStringLiteral("Strange kind"),
                                                 QStringLiteral("Far")}));
    QCOMPARE(exported.summary(),
             QStringLiteral("Exported 2 reminders. Left out 3: 1 whose time cannot be read, 1 of "
                            "an unknown kind, 1 dated after the year 3000."));
    const ImportResult back = importCalendar(exported.data, now());
    QCOMPARE(back.reminders.size(), size_t(2));
    // The second reminder read back is Last, so its time is kept exactly at the limit.
    QCOMPARE(back.reminders[1].alarm.AlarmTime(), items[4].alarm.AlarmTime());

    const ExportResult none = exportCalendar({}, now());
    QCOMPARE(none.summary(), QStringLiteral("No reminders were exported."));
    // A calendar with no events reads without error and gives no reminders.
    const ImportResult empty = importCalendar(none.data, now());
    QCOMPARE(empty.error, ImportError::None);
    QCOMPARE(empty.reminders.size(), size_t(0));
}

KELDRO_TEST_GUILESS_MAIN(tst_CalendarRoundTrip)
#include "tst_calendarroundtrip.moc"
