/*
 * Spreads the entries of a stored notification list over the wizard's sound, e-mail and SMS
 * options and records each option's entry position in m_at, with -1 for none. place() decides
 * which option owns which entry once. placed() reads an option's entry, and compose() rebuilds the
 * list: placed entries are replaced where they stand and unplaced entries are kept.
 */
#include "app/wizard/NotifyPlacement.h"

#include "app/store/NotifyList.h"

namespace wizard {
namespace {

bool isNumber(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

NotifyPlacement NotifyPlacement::place(const QString& alarmNotify, const QStringList& knownEmails,
                                       const SmsTest& canShow)
{
    NotifyPlacement placement;
    placement.m_entries = store::NotifyList::entries(alarmNotify);
    const QStringList& entries = placement.m_entries;
    std::vector<bool> taken(static_cast<size_t>(entries.size()), false);
    // Gives the first entry not yet taken that fits to an option still free.
    const auto give = [&](Option option, const std::function<bool(const QString&)>& fits) {
        // The loop stops at the first fit, so each option takes at most one entry and each entry
        // goes to at most one option.
        for (qsizetype i = 0; i < entries.size() && placement.m_at[option] < 0; ++i) {
            if (!taken[static_cast<size_t>(i)] && fits(entries[i])) {
                placement.m_at[option] = i;
                taken[static_cast<size_t>(i)] = true;
            }
        }
    };
    const auto isSound = [](const QString& entry) { return store::NotifyList::isSoundFile(entry); };
    // A sound file is never an address, whatever characters its path holds.
    const auto isAddress = [&](const QString& entry) {
        return !isSound(entry) && entry.contains(QLatin1Char('@'));
    };
    // The order matters: first a sound file, then a known address, then an SMS destination the
    // page can show, and only then any other address whose number part is not all digits.
    give(Mp3, isSound);
    give(Email, [&](const QString& entry) { return isAddress(entry) && knownEmails.contains(entry); });
    give(Sms, [&](const QString& entry) {
        if (!isAddress(entry))
            return false;
        const store::NotifyList::SmsDestination sms = store::NotifyList::splitSmsDestination(entry);
        return isNumber(sms.number) && canShow && canShow(sms.number, sms.providerAddress);
    });
    // A number at a gateway that is not listed is an SMS destination all the same, not an e-mail
    // address: it is kept.
    give(Email, [&](const QString& entry) {
        return isAddress(entry) && !isNumber(store::NotifyList::splitSmsDestination(entry).number);
    });
    return placement;
}

std::optional<QString> NotifyPlacement::placed(Option option) const
{
    if (m_at[option] < 0)
        return std::nullopt;
    return m_entries[m_at[option]];
}

// The entries that no option took, in their original order.
QStringList NotifyPlacement::kept() const
{
    QStringList kept;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (std::find(m_at.begin(), m_at.end(), i) == m_at.end())
            kept.append(m_entries[i]);
    }
    return kept;
}

QString NotifyPlacement::compose(const Chosen& chosen) const
{
    QStringList list;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        // An option's entry is replaced by its chosen value, or dropped when the option now has no
        // value.
        const auto at = std::find(m_at.begin(), m_at.end(), i);
        if (at == m_at.end())
            list.append(m_entries[i]);
        else if (const std::optional<QString>& now = chosen[static_cast<size_t>(at - m_at.begin())])
            list.append(*now);
    }
    // Options with no entry in the stored list are added at the end, in the order of their option
    // values.
    for (size_t option = 0; option < OptionCount; ++option) {
        if (m_at[option] < 0 && chosen[option])
            list.append(*chosen[option]);
    }
    return store::NotifyList::join(list);
}

} // namespace wizard
