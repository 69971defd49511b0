#pragma once

#include "app/store/Alarm.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

// The reminders of the soak and what the program must do with them. The plan writes 1,000
// reminders of every kind around one day; what is due is then worked out again from the texts
// alone, by the rules a user reads in the help, minute by minute, without any of the program's code.
namespace soak {

// 1,000 reminders: one-time ones on the day, on the days around it and in forms that never match;
// daily ones; weekly and monthly ones on the day's weekday or day of the month and on others;
// kinds that do not exist and times that cannot be read. Every reminder names destinations of its
// own ("r<n>@soak.example"), a quarter of them play a sound first.
QList<store::Alarm> makeReminders(const QDate& day, const QString& soundFile);

// Whether a reminder with these texts is due in the minute.
bool isDueIn(const QString& type, const QString& time, const QDateTime& minute);

// The destinations of a notification list, as often as they are listed.
QStringList destinationsOf(const QString& notify);

// How many calls each destination must receive when every minute from `from` up to and
// including `to` has been tested once.
QHash<QString, int> expectedCalls(const QList<store::Alarm>& reminders, const QDateTime& from,
                                  const QDateTime& to, int* firings);

} // namespace soak
