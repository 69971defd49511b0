#pragma once

#include "app/store/Alarms.h"
#include "app/store/IdentitiesFile.h"
#include "app/store/ReminderId.h"
#include "app/store/RemindersFile.h"

#include <QObject>
#include <memory>
#include <optional>
#include <vector>

namespace store {

// The program's reminders: the collection, the reminders file it is read from and saved to, and
// the identity of each reminder. The program owns one book and hands it to everything that reads
// or changes reminders; the collection is changed only through the book.
//
// Each change is applied, announced, then saved at once (the whole file, which is replaced only
// when completely written). A save that fails leaves the file as it was, keeps the change in the
// book until the next reload and is announced through saveFailed; the book itself shows nothing.
//
// Every reminder has an identity that survives edits, renames and restarts. The identities are kept
// beside the reminders file (IdentitiesFile), tied to the reminders' names; a reminder written into
// the file by hand gets one when it is loaded. They follow the reminders file, never go ahead of
// it: after a save (or a load) that changed which names the file holds or their order, the
// identities of the file as it now is are written once the program is back in its event loop, so
// that a change costs the user the wait for one file, not two; a reload and the book's end write
// them at once.
class ReminderBook : public QObject
{
    Q_OBJECT

public:
    // The outcome of a change.
    enum class Result
    {
        Saved,      // changed and saved
        SaveFailed, // changed, but the file could not be written (saveFailed told so)
        NameTaken,  // another reminder has that name (letter case not counting); nothing changed
        NotFound,   // no reminder has that identity; nothing changed
    };
    static bool changed(Result result) { return result == Result::Saved || result == Result::SaveFailed; }

    // Where a reminder that is replaced goes in the collection (and in the file at the save).
    enum class Place
    {
        Kept,  // where it was
        AtEnd, // after all others
    };

    // A book over the reminders file at that path; empty until reload().
    explicit ReminderBook(const QString& remindersPath, QObject* parent = nullptr);
    ~ReminderBook() override;

    const QString& path() const { return m_file.path(); }
    const QString& identitiesPath() const { return m_identities.path(); }

    // The reminders in their order. Records are changed only through the book.
    const Alarms& alarms() const { return *m_alarms; }
    qint32 count() const { return m_alarms->Count(); }
    // The identity of the reminder at a position (from 1, as in Alarms); null outside 1 to count().
    ReminderId idAt(qsizetype position) const;
    // Every reminder's identity, in the collection's order.
    const std::vector<ReminderId>& ids() const { return m_ids; }
    // The position (from 1) of the reminder with that identity, or 0.
    qsizetype positionOf(ReminderId id) const;
    // The reminder with that identity, or null.
    std::shared_ptr<const Alarm> find(ReminderId id) const;
    // The identity of the reminder with that name (letter case not counting), or null.
    ReminderId idOfName(const QString& name) const;

    // Reads the file anew: the book then holds what it holds (nothing when it is missing or cannot
    // be read; such a file is left as it is). Ends with reloaded().
    RemindersFile::LoadStatus reload();
    // Whether someone else wrote, replaced, made or removed the file since the book last read or
    // saved it.
    bool changedOutside() const { return m_file.changedOutside(); }

    // Adds a reminder at the end. NameTaken when one with its name is already there.
    Result add(Alarm fields, ReminderId* added = nullptr);
    // A new reminder, or, when one with its name (letter case not counting) is there already, that
    // one replaced by it whole, in its place and with its identity.
    Result addOrReplace(Alarm fields, ReminderId* filed = nullptr);
    // Replaces the reminder's record whole, under its name: a new name renames it. NameTaken when
    // another reminder has the new name.
    Result replace(ReminderId id, Alarm fields, Place place = Place::Kept);
    // Gives the reminder another name, in its place.
    Result rename(ReminderId id, const QString& name);
    Result remove(ReminderId id);

    // The outcome of adding several reminders as one step.
    enum class BatchResult
    {
        Saved,      // all added and saved once
        NameTaken,  // a name is taken, in the book or twice in the batch; nothing changed
        SaveFailed, // the file could not be written (saveFailed told so); nothing changed
    };
    // Adds all of `records` at the end, in order, and saves once; or, when one of them cannot be
    // added or the save fails, adds none. Each is announced (reminderAdded) only once they are
    // saved. `added` gets their identities, in order, when they were.
    BatchResult addAll(std::vector<Alarm> records, std::vector<ReminderId>* added = nullptr);

signals:
    // After the change, before the save.
    void reminderAdded(store::ReminderId id);
    void reminderChanged(store::ReminderId id);
    void reminderRemoved(store::ReminderId id);
    // The book holds what the file held (see reload()).
    void reloaded(store::RemindersFile::LoadStatus status);
    // A change was written to the file.
    void saved();
    // A change could not be written: the message the user is to get ("Unable to save Reminders.").
    void saveFailed(const QString& message);

private:
    Result save();
    ReminderId newId() const;
    Result putInPlace(qsizetype position, Alarm fields, Place place);
    // The reminders file holds what the book holds: its identities are to be written.
    void identitiesFollowTheFile();
    void writeIdentities();

    RemindersFile m_file;
    IdentitiesFile m_identities;
    std::unique_ptr<Alarms> m_alarms;
    std::vector<ReminderId> m_ids; // of each position
    // The identities file no longer lists the book's names in their order.
    bool m_identitiesOutOfStep = false;
    // The identities file for the reminders file as last saved or loaded, waiting to be written.
    std::optional<QByteArray> m_identitiesToWrite;
    bool m_writeQueued = false;
};

} // namespace store

Q_DECLARE_METATYPE(store::RemindersFile::LoadStatus)
