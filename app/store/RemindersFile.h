#pragma once

#include "app/store/Alarms.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace store {

// The reminders file on disk. Loads fill a fresh collection; saves rewrite the whole file
// atomically: the new file replaces the old one only once it is completely written, so a crash or a
// full disk during a save leaves the former file as it was. A file that is there but is not a
// reminders document is never destroyed by a save: it is first set aside under a name that says it
// could not be read.
class RemindersFile
{
public:
    enum class LoadStatus
    {
        Loaded,     // a reminders document (possibly with no reminders)
        Missing,    // no file, or an empty one
        Unreadable, // there, but not a reminders document (damaged, foreign, too large, unreadable)
    };
    struct LoadResult
    {
        LoadStatus status = LoadStatus::Missing;
        std::unique_ptr<Alarms> alarms = std::make_unique<Alarms>();
    };

    // The message the user gets when a save fails.
    static QString saveFailedMessage() { return QStringLiteral("Unable to save Reminders."); }
    // Files larger than this are not read.
    static constexpr qint64 kMaxFileBytes = 512ll * 1024 * 1024;
    // From this size on, the memory a load used is handed back to the system at once.
    static constexpr qint64 kLargeFileBytes = 1024ll * 1024;

    explicit RemindersFile(QString path);

    const QString& path() const { return m_path; }

    LoadResult load();

    // Writes the whole collection over the file. On failure the file keeps its former content,
    // the save-failed handler is told and false is returned.
    bool save(const Alarms& alarms);

    // Called with saveFailedMessage() when a save fails.
    void setSaveFailedHandler(std::function<void(const QString& message)> handler);

    // Where an unreadable file is set aside: "Reminders.unreadable-<date>-<time>.xml" beside it.
    QString setAsidePath(const QDateTime& when) const;

    // Whether the file is no longer as this object last loaded or saved it: written, replaced,
    // made or removed by someone else since. True before the first load or save.
    bool changedOutside() const;

private:
    // What tells one state of the file from another without reading it.
    struct Signature
    {
        bool exists = false;
        qint64 size = -1;
        QDateTime modified;
        QDateTime changed; // of the file's metadata: a file renamed into place has a new one
        bool operator==(const Signature&) const = default;
    };
    Signature currentSignature() const;
    bool setAsideIfUnreadable();
    void failed();

    QString m_path;
    // The file as this object last loaded or saved it, and whether it was a reminders document
    // then (a file that was not is set aside before a save replaces it).
    std::optional<Signature> m_lastSeen;
    bool m_lastSeenIsOurs = false;
    std::function<void(const QString&)> m_saveFailed;
};

} // namespace store
