/*
 * Keeps the alarm collection and a vector of identities, one per position, in step: each change
 * edits both and then calls save(). Only once the reminders file is written does
 * identitiesFollowTheFile take a snapshot of the identities document and queue a single write for
 * the event loop. writeIdentities performs that write; reload and the destructor also call it
 * directly, so a waiting snapshot is written before the identities file is read or the book ends.
 * m_identitiesOutOfStep marks that the identities file no longer lists the book's names in their
 * order.
 */
#include "app/store/ReminderBook.h"

#include <algorithm>

namespace store {

ReminderBook::ReminderBook(const QString& remindersPath, QObject* parent)
    : QObject(parent), m_file(remindersPath), m_identities(IdentitiesFile::pathBeside(remindersPath)),
      m_alarms(std::make_unique<Alarms>())
{
}

ReminderBook::~ReminderBook()
{
    // Writes a snapshot still waiting for its queued write, since that queued call is bound to
    // this object and does not run once the object is gone.
    writeIdentities();
}

ReminderId ReminderBook::idAt(qsizetype position) const
{
    // Positions run from 1, as in Alarms: with three ids, position 3 reads m_ids[2], while 0 or 4
    // give null.
    if (position < 1 || position > qsizetype(m_ids.size()))
        return {};
    return m_ids[size_t(position - 1)];
}

qsizetype ReminderBook::positionOf(ReminderId id) const
{
    // No stored identity is null, because generate never yields 0, so a null id can end the search
    // at once.
    if (id.isNull())
        return 0;
    const auto at = std::find(m_ids.begin(), m_ids.end(), id);
    // Converts the index back to a position from 1; 0 means the id was not found.
    return at == m_ids.end() ? 0 : qsizetype(at - m_ids.begin()) + 1;
}

std::shared_ptr<const Alarm> ReminderBook::find(ReminderId id) const
{
    const qsizetype position = positionOf(id);
    return position == 0 ? nullptr : m_alarms->Item(position);
}

ReminderId ReminderBook::idOfName(const QString& name) const
{
    // An unknown name gives position 0, which idAt turns into a null identity.
    return idAt(m_alarms->positionOf(reminderKey(name)));
}

RemindersFile::LoadStatus ReminderBook::reload()
{
    // The identities of the last save are what the file's names are looked up in.
    writeIdentities();
    RemindersFile::LoadResult loaded = m_file.load();
    // When the file is missing or unreadable, the ids stay empty to match the empty collection,
    // and marking them in step queues no identities write.
    IdentitiesFile::Assignment identities;
    // Identities are read for a file that could be read; any other leaves the identities file alone.
    if (loaded.status == RemindersFile::LoadStatus::Loaded)
        identities = m_identities.assign(*loaded.alarms);
    else
        identities.inStep = true;
    m_alarms = std::move(loaded.alarms);
    m_ids = std::move(identities.ids);
    m_identitiesOutOfStep = !identities.inStep;
    // Reminders new to the identities file keep the identities they got now at the next load.
    identitiesFollowTheFile();
    emit reloaded(loaded.status);
    return loaded.status;
}

ReminderBook::Result ReminderBook::save()
{
    // A failed save leaves m_identitiesOutOfStep set, so the next save that succeeds schedules the
    // identities write.
    if (!m_file.save(*m_alarms)) {
        emit saveFailed(RemindersFile::saveFailedMessage());
        return Result::SaveFailed;
    }
    // Only after a save: one that failed leaves both files as they were, in step with each other.
    identitiesFollowTheFile();
    emit saved();
    return Result::Saved;
}

void ReminderBook::identitiesFollowTheFile()
{
    if (!m_identitiesOutOfStep)
        return;
    // Taken now, from the reminders as the file holds them: a later change whose save fails
    // cannot slip into it.
    m_identitiesToWrite = IdentitiesFile::document(*m_alarms, m_ids);
    m_identitiesOutOfStep = false;
    // A newer snapshot replaces the one still waiting, and the single queued call writes whichever
    // is latest.
    if (m_writeQueued)
        return;
    m_writeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before writing, so a change made later queues another write.
            m_writeQueued = false;
            writeIdentities();
        },
        Qt::QueuedConnection);
}

void ReminderBook::writeIdentities()
{
    if (!m_identitiesToWrite)
        return;
    const QByteArray document = std::move(*m_identitiesToWrite);
    m_identitiesToWrite.reset();
    // Not written: tried again after the next save.
    if (!m_identities.write(document))
        m_identitiesOutOfStep = true;
}

ReminderBook::Result ReminderBook::add(Alarm fields, ReminderId* added)
{
    // The name is checked first: on NameTaken nothing has changed and no identity is drawn.
    if (m_alarms->AddUnderNameKey(std::move(fields)) != AlarmsStatus::Ok)
        return Result::NameTaken;
    const ReminderId id = newId();
    m_ids.push_back(id);
    m_identitiesOutOfStep = true;
    if (added)
        *added = id;
    emit reminderAdded(id);
    // reminderAdded fires before the save, so after a failed save the reminder stays in the book
    // and SaveFailed is returned.
    return save();
}

ReminderId ReminderBook::newId() const
{
    ReminderId id;
    // Draws again if the number is already used; each check scans m_ids from the start.
    do
        id = ReminderId::generate();
    while (positionOf(id) != 0);
    return id;
}

ReminderBook::BatchResult ReminderBook::addAll(std::vector<Alarm> records, std::vector<ReminderId>* added)
{
    const qsizetype before = m_alarms->Count();
    const bool identitiesWereOutOfStep = m_identitiesOutOfStep;
    // Removes from the end so that earlier positions stay valid. For example, with 5 reminders
    // before, if the third of a batch fails, positions 7 and 6 are removed and m_ids is cut back
    // to 5.
    const auto undo = [&] {
        while (m_alarms->Count() > before)
            m_alarms->Remove(m_alarms->Count());
        m_ids.resize(size_t(before));
        m_identitiesOutOfStep = identitiesWereOutOfStep;
    };
    for (Alarm& record : records) {
        if (m_alarms->AddUnderNameKey(std::move(record)) != AlarmsStatus::Ok) {
            undo();
            return BatchResult::NameTaken;
        }
        m_ids.push_back(newId());
    }
    // An empty batch changes nothing and writes nothing, but still reports Saved.
    if (records.empty())
        return BatchResult::Saved;
    m_identitiesOutOfStep = true;
    if (!m_file.save(*m_alarms)) {
        undo();
        emit saveFailed(RemindersFile::saveFailedMessage());
        return BatchResult::SaveFailed;
    }
    identitiesFollowTheFile();
    const std::vector<ReminderId> ids(m_ids.begin() + before, m_ids.end());
    for (ReminderId id : ids)
        emit reminderAdded(id);
    emit saved();
    if (added)
        *added = ids;
    return BatchResult::Saved;
}

ReminderBook::Result ReminderBook::addOrReplace(Alarm fields, ReminderId* filed)
{
    // The name is matched without regard to letter case. When it is found, the existing reminder
    // is replaced in place and keeps its identity.
    const ReminderId existing = idOfName(fields.AlarmName());
    if (existing.isNull())
        return add(std::move(fields), filed);
    if (filed)
        *filed = existing;
    return replace(existing, std::move(fields));
}

ReminderBook::Result ReminderBook::replace(ReminderId id, Alarm fields, Place place)
{
    const qsizetype position = positionOf(id);
    if (position == 0)
        return Result::NotFound;
    return putInPlace(position, std::move(fields), place);
}

ReminderBook::Result ReminderBook::rename(ReminderId id, const QString& name)
{
    const qsizetype position = positionOf(id);
    if (position == 0)
        return Result::NotFound;
    Alarm renamed = *m_alarms->Item(position);
    renamed.setAlarmName(name);
    return putInPlace(position, std::move(renamed), Place::Kept);
}

ReminderBook::Result ReminderBook::putInPlace(qsizetype position, Alarm fields, Place place)
{
    const ReminderId id = m_ids[size_t(position - 1)];
    // An owner equal to position means this same reminder already holds the name, for instance
    // when only its letter case changes.
    const qsizetype owner = m_alarms->positionOf(reminderKey(fields.AlarmName()));
    if (owner != 0 && owner != position)
        return Result::NameTaken;
    // An exact comparison, so a change of case alone counts as a rename.
    const bool renamed = m_alarms->Item(position)->AlarmName() != fields.AlarmName();
    // A reminder that is already last is replaced in place. Any other is removed and added again,
    // and its id moves to the end of m_ids with it.
    if (place == Place::AtEnd && position < m_alarms->Count()) {
        m_alarms->Remove(position);
        m_ids.erase(m_ids.begin() + (position - 1));
        m_alarms->AddUnderNameKey(std::move(fields));
        m_ids.push_back(id);
        m_identitiesOutOfStep = true;
    } else {
        m_alarms->ReplaceUnderNameKey(position, std::move(fields));
        // An in-place replace changes the identities file only when the name changes.
        m_identitiesOutOfStep = m_identitiesOutOfStep || renamed;
    }
    emit reminderChanged(id);
    return save();
}

ReminderBook::Result ReminderBook::remove(ReminderId id)
{
    const qsizetype position = positionOf(id);
    if (position == 0)
        return Result::NotFound;
    m_alarms->Remove(position);
    m_ids.erase(m_ids.begin() + (position - 1));
    m_identitiesOutOfStep = true;
    emit reminderRemoved(id);
    return save();
}

} // namespace store
