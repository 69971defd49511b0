/*
 * Converts between the stored recent list and its entries. restore splits the stored text on ";"
 * and drops blank pieces. build joins the drop-down's entries, then the text in use, each followed
 * by ";".
 */
#include "app/wizard/RecentList.h"

namespace wizard::RecentList {
namespace {

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

QStringList restore(const QString& stored)
{
    QStringList entries;
    if (isBlank(stored))
        return entries;
    // A trailing ";" leaves an empty last piece, which the blank test drops, so "a;b;" gives two
    // entries.
    for (const QString& piece : stored.split(QLatin1Char(';'))) {
        if (!isBlank(piece))
            entries.append(piece);
    }
    return entries;
}

QString build(const QStringList& entries, const QString& current, const QString& skip)
{
    QString list;
    for (const QString& entry : entries) {
        // The substring test also skips an entry already contained in an earlier one.
        if ((!skip.isEmpty() && entry == skip) || isBlank(entry) || list.contains(entry))
            continue;
        list += entry + QLatin1Char(';');
    }
    if (!list.contains(current))
        list += current + QLatin1Char(';');
    return list;
}

} // namespace wizard::RecentList
