#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>

namespace calendar {

// Hands out reminder names that no other reminder has: a name already taken gets " (2)", " (3)"
// and so on, the first number that makes it free. Names are compared as the collection compares
// its keys, without regard to letter case; every name handed out is taken from then on, so a batch
// of new reminders gets names unique among themselves too.
class NameAllocator
{
public:
    // `takenElsewhere` tells whether a name is taken in the collection the names are for.
    explicit NameAllocator(std::function<bool(const QString& name)> takenElsewhere = {});

    // A free name for `wanted`, now taken.
    QString take(const QString& wanted);
    // Marks a name as taken.
    void reserve(const QString& name);
    bool isTaken(const QString& name) const;

    // The form names are compared in: each character case-folded, as the collection's keys are.
    static QString folded(const QString& name);

private:
    static QString numbered(const QString& name, qint64 number);

    std::function<bool(const QString&)> m_takenElsewhere;
    QSet<QString> m_taken;               // folded
    QHash<QString, qint64> m_nextNumber; // folded wanted name: the number to try first
};

} // namespace calendar
