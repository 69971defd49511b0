#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// How the program writes its own files: a save never leaves a file half written.
namespace store::SafeSave {

// Writes `bytes` over the file at `path`, making its folder when needed. The new content goes to
// a temporary file beside the old one and replaces it only once it is completely written and
// flushed, so a crash, a kill or a full disk during the save leaves the former file as it was.
bool writeAtomically(const QString& path, const QByteArray& bytes);

// A save that was killed on the way (or lost power) can leave its temporary behind, named as the
// file followed by a dot and six random letters or digits. Such a leftover is removed when it
// holds nothing or the beginning of `ours` (the first bytes of every document of the file's kind),
// whole or cut short. Anything else is kept, and so is a file whose six characters make a
// lower-case word ("Reminders.xml.backup"): a name a person gives a copy.
void clearLeftoverTemporaries(const QString& path, QByteArrayView ours);

} // namespace store::SafeSave
