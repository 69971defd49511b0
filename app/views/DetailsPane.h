#pragma once

#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace views {

// lblAmarmInfo: the details of the selected reminder as plain blue text. It keeps the text exactly
// as it was set (line ends included); a long text wraps and scrolls rather than being cut.
//
// The text view inside is made once the pane has been shown and the event loop comes round (a
// window shown and hidden again at once, as the main window is at start-up, makes none): the
// main window spends most of the program's life hidden, and a text view lays out its text
// (loading fonts) as soon as it exists.
class DetailsPane : public QWidget
{
    Q_OBJECT

public:
    explicit DetailsPane(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }

    // The text view, or null while the pane has not been on screen.
    QPlainTextEdit* view() const { return m_view; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeView();
    void showText();

    QString m_text;
    QPlainTextEdit* m_view = nullptr;
};

} // namespace views
