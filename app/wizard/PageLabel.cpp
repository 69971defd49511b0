/*
 * Builds the wizard's labels as plain, left-aligned text at fixed places, and escapes captions so
 * that every "&" in them shows as written.
 */
#include "app/wizard/PageLabel.h"

#include <QLabel>

namespace wizard {

QLabel* makePageLabel(const QString& text, QWidget* parent, const QRect& rect, bool wrap)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | (wrap ? Qt::AlignTop : Qt::AlignVCenter));
    label->setGeometry(rect);
    return label;
}

QString plainCaption(const QString& text)
{
    // Each "&" is doubled, so "Tea & cake" becomes "Tea && cake", which a button caption shows as
    // one "&".
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace wizard
