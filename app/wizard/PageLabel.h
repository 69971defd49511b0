#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace wizard {

// A label of the wizard: plain text (never markup), left-aligned, at a fixed place on its page;
// a wrapping label reads from the top.
QLabel* makePageLabel(const QString& text, QWidget* parent, const QRect& rect, bool wrap = false);

} // namespace wizard
