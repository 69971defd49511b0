/*
 * Builds the schedule page at fixed positions and keeps the daily, weekly and monthly captions in
 * step with the time box, the day-half list and the calendar through signal connections. The
 * wizard calls load for a new reminder, fill for a stored one, check before Finish, and read to
 * write the schedule kind and time text into the record. check and read run the same AlarmTimeText
 * normalise on the typed time and day half, so read stores a time exactly when check passes.
 * readTime rewrites a readable time in the form it will be stored.
 */
#include "app/wizard/SchedulePage.h"

#include "app/store/TimeText.h"
#include "app/wizard/AlarmTimeText.h"
#include "app/wizard/PageLabel.h"
#include "app/wizard/ScheduleText.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace wizard {

SchedulePage::SchedulePage(QWidget* parent) : QWidget(parent)
{
    optOneTime = new QRadioButton(ScheduleText::kOneTime, this);
    optOneTime->setObjectName(QStringLiteral("optOneTime"));
    optOneTime->setGeometry(0, 4, 210, 20);
    // fill checks an option only for the three repeating kinds, so any other stored type keeps
    // whichever option is already chosen, one time on a fresh page.
    optOneTime->setChecked(true);
    optDaily = new QRadioButton(QStringLiteral("Every day at ..."), this);
    optDaily->setObjectName(QStringLiteral("optDaily"));
    optDaily->setGeometry(0, 30, 210, 20);
    optWeekly = new QRadioButton(QStringLiteral("Every week on ..."), this);
    optWeekly->setObjectName(QStringLiteral("optWeekly"));
    optWeekly->setGeometry(0, 56, 210, 20);
    optMonthly = new QRadioButton(QStringLiteral("Every month on the ..."), this);
    optMonthly->setObjectName(QStringLiteral("optMonthly"));
    optMonthly->setGeometry(0, 82, 210, 20);
    // The group lets only one of the four options be checked at a time, so checking one in fill
    // unchecks the rest.
    auto* group = new QButtonGroup(this);
    for (QRadioButton* option : {optOneTime, optDaily, optWeekly, optMonthly})
        group->addButton(option);

    auto* label4 = makePageLabel(QStringLiteral("Alarm Time:"), this, QRect(0, 124, 200, 16));
    label4->setObjectName(QStringLiteral("Label4"));
    txtAlarmTime = new QLineEdit(QStringLiteral("9:30"), this);
    txtAlarmTime->setObjectName(QStringLiteral("txtAlarmTime"));
    txtAlarmTime->setGeometry(0, 142, 70, 22);
    txtAlarmTime->setMaxLength(16);
    cboAlarmTime = new QComboBox(this);
    cboAlarmTime->setObjectName(QStringLiteral("cboAlarmTime"));
    // Index 0 is AM and 1 is PM; load and fill select by index and rely on this order.
    cboAlarmTime->addItems({store::TimeText::kAm, store::TimeText::kPm});
    cboAlarmTime->setGeometry(76, 142, 60, 22);
    auto* label3 = makePageLabel(QStringLiteral("* Please keep the same format for the time."), this,
                                 QRect(0, 172, 200, 32), true);
    label3->setObjectName(QStringLiteral("Label3"));

    cldAlarm = new QCalendarWidget(this);
    cldAlarm->setObjectName(QStringLiteral("cldAlarm"));
    cldAlarm->setGeometry(222, 0, 250, 200);
    cldAlarm->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    cldAlarm->setGridVisible(false);
    // Only the dates a time text can hold: a reminder on any other would never be due.
    cldAlarm->setDateRange(store::TimeText::firstDate(), store::TimeText::lastDate());

    // textChanged refreshes the caption on every keystroke, while editingFinished rewrites the
    // time only when the user presses Return or leaves the box.
    connect(txtAlarmTime, &QLineEdit::textChanged, this, &SchedulePage::updateDailyCaption);
    connect(txtAlarmTime, &QLineEdit::editingFinished, this, &SchedulePage::readTime);
    connect(cboAlarmTime, &QComboBox::currentIndexChanged, this, &SchedulePage::updateDailyCaption);
    // clicked covers a click on the date already selected; selectionChanged covers keyboard moves
    // and setSelectedDate calls.
    connect(cldAlarm, &QCalendarWidget::clicked, this, &SchedulePage::updateDateCaptions);
    connect(cldAlarm, &QCalendarWidget::selectionChanged, this,
            [this] { updateDateCaptions(cldAlarm->selectedDate()); });
}

void SchedulePage::load(const QDate& today)
{
    // Setting an index that is already current emits no currentIndexChanged, so the caption is
    // refreshed by the call that follows.
    cboAlarmTime->setCurrentIndex(0);
    updateDailyCaption();
    cldAlarm->setSelectedDate(today);
    // When today is already selected, setSelectedDate emits no selectionChanged, so the captions
    // are set here. The date is read back from the calendar so that they match what it holds.
    updateDateCaptions(cldAlarm->selectedDate());
}

void SchedulePage::fill(const store::Alarm& alarm)
{
    const QString& type = alarm.AlarmType();
    if (type == store::AlarmTypes::Daily)
        optDaily->setChecked(true);
    else if (type == store::AlarmTypes::Weekly)
        optWeekly->setChecked(true);
    else if (type == store::AlarmTypes::Monthly)
        optMonthly->setChecked(true);

    // Each part is optional, so a date or clock that cannot be read leaves that control as load
    // set it.
    const store::TimeText::Parts time = store::TimeText::readParts(alarm.AlarmTime());
    if (time.date) {
        cldAlarm->setSelectedDate(*time.date);
        // Same reason as in load: an unchanged selection emits no signal.
        updateDateCaptions(cldAlarm->selectedDate());
    }
    if (time.clock)
        txtAlarmTime->setText(*time.clock);
    // Any half other than AM, including a missing one, selects PM.
    cboAlarmTime->setCurrentIndex(time.half == store::TimeText::kAm ? 0 : 1);
}

std::optional<Refusal> SchedulePage::check() const
{
    // The calendar's range already keeps the date storable, so only the typed time and day half
    // are tested.
    if (!AlarmTimeText::normalise(txtAlarmTime->text(), cboAlarmTime->currentText()))
        return Refusal{AlarmTimeText::kUnreadableTime, txtAlarmTime};
    return std::nullopt;
}

void SchedulePage::read(store::Alarm& alarm) const
{
    const std::optional<int> minute =
        AlarmTimeText::normalise(txtAlarmTime->text(), cboAlarmTime->currentText());
    // An unreadable time leaves the record's time untouched; on Finish, checkLastPage has already
    // refused such a time.
    if (minute)
        alarm.setAlarmTime(store::TimeText::write(cldAlarm->selectedDate(), *minute));
    if (optOneTime->isChecked())
        alarm.setAlarmType(store::AlarmTypes::OneTime);
    else if (optDaily->isChecked())
        alarm.setAlarmType(store::AlarmTypes::Daily);
    else if (optWeekly->isChecked())
        alarm.setAlarmType(store::AlarmTypes::Weekly);
    else if (optMonthly->isChecked())
        alarm.setAlarmType(store::AlarmTypes::Monthly);
}

void SchedulePage::readTime()
{
    const std::optional<int> minute =
        AlarmTimeText::normalise(txtAlarmTime->text(), cboAlarmTime->currentText());
    if (!minute)
        return;
    // "00:30" and "13:30" bring their own day half; an hour from 1 to 12 keeps the one chosen.
    cboAlarmTime->setCurrentIndex(cboAlarmTime->findText(store::TimeText::half(*minute)));
    const QString clock = store::TimeText::clock(*minute);
    // Only a differing text is replaced, for example "21:30" becoming "9:30", and the textChanged
    // it emits updates the caption again.
    if (txtAlarmTime->text() != clock)
        txtAlarmTime->setText(clock);
}

void SchedulePage::updateDailyCaption()
{
    // The caption joins the raw typed text and the half, so it shows what is typed even before
    // readTime rewrites it.
    optDaily->setText(plainCaption(ScheduleText::daily(txtAlarmTime->text(), cboAlarmTime->currentText())));
}

void SchedulePage::updateDateCaptions(const QDate& date)
{
    optWeekly->setText(plainCaption(ScheduleText::weekly(date)));
    optMonthly->setText(plainCaption(ScheduleText::monthly(date)));
}

} // namespace wizard
