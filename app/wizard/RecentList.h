#pragma once

#include <QString>
#include <QStringList>

// The recent MP3 files and e-mail addresses the wizard keeps between runs: entries each followed
// by ";", in the order first used, never shortened.
namespace wizard::RecentList {

// The stored entries that are not blank, as stored (not trimmed).
QStringList restore(const QString& stored);

// The list to store after a Finish: every entry of the drop-down that is not `skip` and not blank
// and does not already occur inside the list being built, then the text in use when it does not
// occur inside it either. "Occurs inside" is a case-sensitive search for the text anywhere in the
// list, so an address that is part of an earlier one counts as present.
QString build(const QStringList& entries, const QString& current, const QString& skip = QString());

} // namespace wizard::RecentList
