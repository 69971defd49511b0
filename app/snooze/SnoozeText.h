#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The texts of a snooze, with the 12-hour clock the rest of the program shows ("9:30 AM", half-day
// designators in the user's language).
namespace snooze::SnoozeText {

// "9:30 AM".
QString clock(const QTime& time, const QLocale& locale = QLocale());

// The first line of an alert that comes back, said on `shownAt`: "Snoozed from 9:30 AM" when its
// reminder was due that day, "Snoozed from yesterday at 9:30 AM" the day before, else "Snoozed from
// Mar 7th at 9:30 AM".
QString snoozedFrom(const QDateTime& dueMinute, const QDateTime& shownAt, const QLocale& locale = QLocale());

// The alert's message when it comes back: that line above the reminder's description.
QString alertMessage(const QString& description, const QDateTime& dueMinute, const QDateTime& shownAt,
                     const QLocale& locale = QLocale());

// What the tree and the details pane say of a pending snooze on `now`: "Snoozed until 9:45 AM" when
// it comes back that day, else "Snoozed until Mar 8th at 12:30 AM" (so that the text stays true
// when the day changes while it is on screen).
QString snoozedUntil(const QDateTime& until, const QDateTime& now, const QLocale& locale = QLocale());

} // namespace snooze::SnoozeText
