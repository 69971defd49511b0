#pragma once

#include <QPlainTextEdit>

namespace views {

// lblAmarmInfo: the details of the selected reminder as plain blue text. It keeps the text exactly
// as it was set (line ends included); a long text wraps and scrolls rather than being cut.
class DetailsPane : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit DetailsPane(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

} // namespace views
