#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// The live captions of the schedule options.
namespace wizard::ScheduleText {

inline const QString kOneTime = QStringLiteral("One time reminder");

// "Every day at 9:30 AM": the time text as typed, a space, the day half.
QString daily(const QString& time, const QString& half);
// "Every week on Monday": the full weekday name in the user's language.
QString weekly(const QDate& date, const QLocale& locale = QLocale());
// "Every month on the 7th".
QString monthly(const QDate& date);

} // namespace wizard::ScheduleText
