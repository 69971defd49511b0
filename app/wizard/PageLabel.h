#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace wizard {

// A label of the wizard: plain text (never markup), left-aligned, at a fixed place on its page;
// a wrapping label reads from the top.
QLabel* makePageLabel(const QString& text, QWidget* parent, const QRect& rect, bool wrap = false);

// The caption of an option or check box shown as written: an "&" in it (a typed time, a text from
// the reminders file) marks no access key.
QString plainCaption(const QString& text);

} // namespace wizard
