#pragma once

#include "app/store/Alarms.h"
#include "app/store/ReminderId.h"

#include <QByteArrayView>
#include <QString>
#include <vector>

namespace store {

// The identities of the reminders, kept beside the reminders file in a small file of the
// program's own ("Reminders.ids" beside "Reminders.xml"), so that the reminders file keeps its
// form. The file ties each identity to a reminder's name, one reminder a line in the order of the
// reminders file:
//
//     Keldro reminder identities 1
//     <identity: sixteen hexadecimal digits> TAB <name> LF
//
// in UTF-8, where a backslash in the name is written "\\" and a control character or a lone
// surrogate "\uXXXX". A reminder whose name (letter case not counting) the file does not list gets
// a new identity. The file is written like the reminders file: whole or not at all.
class IdentitiesFile
{
public:
    // The first line of the file.
    static constexpr QByteArrayView kHeader{"Keldro reminder identities 1\n"};
    // Files larger than this are not read.
    static constexpr qint64 kMaxFileBytes = 256ll * 1024 * 1024;

    explicit IdentitiesFile(QString path);

    // The file that goes with the reminders file at `remindersPath`: its name with ".ids" in place
    // of its extension, in the same folder.
    static QString pathBeside(const QString& remindersPath);

    const QString& path() const { return m_path; }

    struct Assignment
    {
        // One identity per reminder of the collection, in its order; none null, no two alike.
        std::vector<ReminderId> ids;
        // The file lists exactly these names with these identities in this order: written again,
        // it would be the same.
        bool inStep = false;
    };
    // The identity of each reminder of the collection: the one the file keeps for its name, else a
    // new one. A file that is missing, damaged or of another kind keeps none; a line that cannot be
    // read, a name listed twice and an identity listed twice keep none for what they name.
    Assignment assign(const Alarms& alarms) const;
    // The same from the file's whole content.
    static Assignment assign(QByteArray document, const Alarms& alarms);

    // Writes the identities of the collection's reminders, given in its order. False when the file
    // could not be written; it is then as it was.
    bool write(const Alarms& alarms, const std::vector<ReminderId>& ids);
    // Writes a whole file made by document().
    bool write(const QByteArray& document);

    // The whole file for the collection and its identities.
    static QByteArray document(const Alarms& alarms, const std::vector<ReminderId>& ids);

private:
    // From this many reminders on, the memory an assignment used is handed back to the system.
    static constexpr qint32 kManyReminders = 10000;

    QString m_path;
};

} // namespace store
