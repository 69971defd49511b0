#pragma once

#include <QValidator>

namespace wizard {

// Keeps only the digits 0 to 9 of whatever is typed or pasted into a text box: other characters
// are dropped and the rest stays, so "555-1234" becomes "5551234".
class DigitsOnly : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

} // namespace wizard
