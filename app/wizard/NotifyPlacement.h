#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace wizard {

// How a stored notification list meets the three options of the wizard's last page. An edit places
// the first sound file in the MP3 option, one e-mail address in the e-mail option and one number at
// a listed provider's gateway in the SMS option; every other entry (a second sound file, an SMS
// destination at a gateway the provider list does not hold, anything else) is kept as it stands.
// Finish writes the list back in the stored order: a placed entry becomes its option as it now
// stands (and goes when its option is no longer chosen), a kept entry stays as it is, and an option
// chosen anew follows them, in the order MP3, e-mail, SMS. So an edit finished without a change
// gives back the list it was given.
class NotifyPlacement
{
public:
    enum Option
    {
        Mp3,
        Email,
        Sms,
        OptionCount
    };
    using Chosen = std::array<std::optional<QString>, OptionCount>;
    // Whether the SMS option can show a number at a gateway (a listed provider's, a number the box
    // takes).
    using SmsTest = std::function<bool(const QString& number, const QString& gateway)>;

    // An empty list: every option chosen is new.
    NotifyPlacement() = default;

    // Places the entries of a stored list. An address that is one of `knownEmails` is the e-mail
    // address; a number (digits only) at a gateway that `canShow` accepts is the SMS destination;
    // any other address whose part before "@" is not a number is an e-mail address too. Each option
    // takes the first entry that fits it.
    static NotifyPlacement place(const QString& alarmNotify, const QStringList& knownEmails,
                                 const SmsTest& canShow);

    // The entry placed in an option, or nothing.
    std::optional<QString> placed(Option option) const;
    // The entries no option took, in order.
    QStringList kept() const;

    // The list with the options as now chosen (nothing where an option is not chosen).
    QString compose(const Chosen& chosen) const;

private:
    QStringList m_entries;
    std::array<qsizetype, OptionCount> m_at{-1, -1, -1};
};

} // namespace wizard
