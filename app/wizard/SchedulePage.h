#pragma once

#include "app/store/Alarm.h"
#include "app/wizard/Refusal.h"

#include <QDate>
#include <QWidget>
#include <optional>

class QCalendarWidget;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace wizard {

// The wizard's second page: how often the reminder goes off (one time, every day, week or month),
// the date on a calendar and the time of day with its day half. The captions of the daily, weekly
// and monthly options spell out the time and date chosen.
class SchedulePage : public QWidget
{
    Q_OBJECT

public:
    explicit SchedulePage(QWidget* parent);

    // The first state of a run: "AM", and the calendar at the given day.
    void load(const QDate& today);
    // The schedule kind, date, time and day half of a stored reminder.
    void fill(const store::Alarm& alarm);
    // A time the clock can find due.
    std::optional<Refusal> check() const;
    // The schedule kind and the time text; the time only when it is readable (see check).
    void read(store::Alarm& alarm) const;
    // Reads the time typed, as the user leaves the time box or the page: a time that can be read is
    // shown as it will be stored ("21:30" becomes "9:30" with "PM" chosen), and the captions follow.
    // A time that cannot be read stays as typed.
    void readTime();

    QRadioButton* oneTimeOption() const { return optOneTime; }
    QRadioButton* dailyOption() const { return optDaily; }
    QRadioButton* weeklyOption() const { return optWeekly; }
    QRadioButton* monthlyOption() const { return optMonthly; }
    QCalendarWidget* calendar() const { return cldAlarm; }
    QLineEdit* timeBox() const { return txtAlarmTime; }
    QComboBox* halfList() const { return cboAlarmTime; }

private:
    void updateDailyCaption();
    void updateDateCaptions(const QDate& date);

    QRadioButton* optOneTime;
    QRadioButton* optDaily;
    QRadioButton* optWeekly;
    QRadioButton* optMonthly;
    QCalendarWidget* cldAlarm;
    QLineEdit* txtAlarmTime;
    QComboBox* cboAlarmTime;
};

} // namespace wizard
