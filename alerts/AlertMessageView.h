#pragma once

#include <QScrollArea>

namespace dorlisk {

class AlertLabel;

// The alert's message area: a wrapping label that keeps to its place on the window. A message
// longer than the area scrolls inside it (mouse wheel or a slim scroll bar) rather than spilling
// over the artwork.
class AlertMessageView : public QScrollArea
{
    Q_OBJECT

public:
    explicit AlertMessageView(QWidget* parent = nullptr);

    // The label itself ("lblReminderMsg").
    AlertLabel* label() const { return m_label; }

    void setText(const QString& text);
    QString text() const;

    // True when the message is longer than the area shows at once.
    bool isScrollable() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    AlertLabel* m_label;
};

} // namespace dorlisk
