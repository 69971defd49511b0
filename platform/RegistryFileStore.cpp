/*
 * Keeps one hive's registry in a JSON file whose top-level members are full key paths, each
 * holding an object that maps value names to {type, data}. Every query reads and parses the whole
 * file again. Every change goes through modify, which takes a lock file, reads the store, lets a
 * callback edit the parsed object and writes the result back through a save file. Key paths and
 * value names are matched by case folding, and an existing spelling is kept when a value is
 * rewritten.
 */
#include "platform/RegistryFileStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {
namespace {

constexpr auto kTypeField = "type";
constexpr auto kDataField = "data";
// 64 MiB. A larger file is not parsed and counts as damaged, so the next write sets it aside
// first.
constexpr qint64 kMaxStoreBytes = 64 * 1024 * 1024;

QString folded(const QString& text)
{
    return text.toCaseFolded();
}

// Finds a member by a name compared without regard to case; returns the stored spelling.
std::optional<QString> findMember(const QJsonObject& object, const QString& name)
{
    const QString wanted = folded(name);
    // A linear scan. The store is flat, so each lookup folds every member name it passes.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (folded(it.key()) == wanted)
            return it.key();
    }
    return std::nullopt;
}

bool isWithin(const QString& key, const QString& foldedPath)
{
    // With the folded path "software\a", both "Software\A" and "Software\A\B" match but
    // "Software\AB" does not, because a separator is appended before the prefix test.
    const QString f = folded(key);
    return f == foldedPath || f.startsWith(foldedPath + QLatin1Char('\\'));
}

} // namespace

RegistryFileStore::RegistryFileStore(QString filePath, bool writable)
    : m_filePath(std::move(filePath)), m_writable(writable)
{
}

RegistryFileStore RegistryFileStore::forHive(Hive hive)
{
    const QString fileName = QStringLiteral("Keldro/registry.json");
    if (hive == Hive::CurrentUser) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        return RegistryFileStore(base + QLatin1Char('/') + fileName, true);
    }
    // The machine-wide store: the first system configuration folder that has one.
    const QString userBase = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QStringList bases = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    QString chosen;
    for (const QString& base : bases) {
        // The user's own folder belongs to CurrentUser and is skipped.
        if (base == userBase)
            continue;
        const QString candidate = base + QLatin1Char('/') + fileName;
        // When no system file exists yet, the first system candidate is kept. The path stays empty
        // when only the user's folder is listed, and such a store reads as empty.
        if (chosen.isEmpty())
            chosen = candidate;
        if (QFileInfo::exists(candidate)) {
            chosen = candidate;
            break;
        }
    }
    return RegistryFileStore(chosen, false);
}

QJsonObject RegistryFileStore::read(bool* damaged) const
{
    if (damaged)
        *damaged = false;
    QFile file(m_filePath);
    // A missing or unreadable file is an empty store, not a damaged one, so the first write simply
    // creates it.
    if (m_filePath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    if (file.size() > kMaxStoreBytes) {
        if (damaged)
            *damaged = true;
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        // An empty file fails to parse but holds nothing worth keeping, so only a non-empty file
        // is marked damaged.
        if (damaged)
            *damaged = file.size() > 0;
        return {};
    }
    return document.object();
}

std::optional<RegistryValue> RegistryFileStore::queryValue(const QString& keyPath,
                                                           const QString& valueName) const
{
    const QJsonObject store = read();
    const auto key = findMember(store, keyPath);
    if (!key)
        return std::nullopt;
    const QJsonObject values = store.value(*key).toObject();
    const auto name = findMember(values, valueName);
    if (!name)
        return std::nullopt;
    const QJsonValue entry = values.value(*name);
    if (!entry.isObject())
        return std::nullopt;
    const QJsonObject object = entry.toObject();
    RegistryValue value;
    // A missing type reads as 1, a text value.
    value.type = static_cast<RegistryType>(object.value(QLatin1String(kTypeField)).toInt(1));
    value.data = object.value(QLatin1String(kDataField)).toString();
    return value;
}

bool RegistryFileStore::keyExists(const QString& keyPath) const
{
    return findMember(read(), keyPath).has_value();
}

bool RegistryFileStore::setValue(const QString& keyPath, const QString& valueName, const RegistryValue& value)
{
    return modify([&](QJsonObject& store) {
        // Reusing the stored spelling keeps a write in other case from creating a second member
        // for the same key or value name.
        const QString key = findMember(store, keyPath).value_or(keyPath);
        QJsonObject values = store.value(key).toObject();
        const QString name = findMember(values, valueName).value_or(valueName);
        QJsonObject entry;
        entry.insert(QLatin1String(kTypeField), static_cast<int>(value.type));
        entry.insert(QLatin1String(kDataField), value.data);
        values.insert(name, entry);
        store.insert(key, values);
        // A registry creates every key on the path.
        const QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        QString parent;
        // Only proper prefixes are added. For "Software\Keldro\Reminder" these are "Software" and
        // "Software\Keldro", each added as an empty key unless some spelling of it already exists.
        for (int i = 0; i + 1 < parts.size(); ++i) {
            parent = parent.isEmpty() ? parts[i] : parent + QLatin1Char('\\') + parts[i];
            if (!findMember(store, parent))
                store.insert(parent, QJsonObject());
        }
        // Always true, so every setValue rewrites the file.
        return true;
    });
}

bool RegistryFileStore::deleteValue(const QString& keyPath, const QString& valueName)
{
    return modify([&](QJsonObject& store) {
        const auto key = findMember(store, keyPath);
        // Returning false leaves the file untouched and makes modify report success, since the
        // value is already absent.
        if (!key)
            return false;
        QJsonObject values = store.value(*key).toObject();
        const auto name = findMember(values, valueName);
        if (!name)
            return false;
        values.remove(*name);
        store.insert(*key, values);
        return true;
    });
}

bool RegistryFileStore::deleteKeyTree(const QString& keyPath)
{
    const QString foldedPath = folded(keyPath);
    return modify([&](QJsonObject& store) {
        // Names are collected first and removed afterwards, because removing members during the
        // loop would invalidate the iterator.
        QStringList doomed;
        for (auto it = store.begin(); it != store.end(); ++it) {
            if (isWithin(it.key(), foldedPath))
                doomed << it.key();
        }
        for (const QString& key : doomed)
            store.remove(key);
        return !doomed.isEmpty();
    });
}

bool RegistryFileStore::modify(const std::function<bool(QJsonObject&)>& change)
{
    // The machine store is built read-only, so any change to it fails here.
    if (!m_writable || m_filePath.isEmpty())
        return false;
    const QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath()))
        return false;

    QLockFile lock(m_filePath + QStringLiteral(".lock"));
    // A lock left by a process that died is taken over after ten seconds. A live holder is waited
    // on for up to ten seconds before the change gives up.
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(10000))
        return false;

    bool damaged = false;
    QJsonObject store = read(&damaged);
    if (!change(store))
        return true; // nothing to change: the wanted state already holds
    if (damaged) {
        // Keep what could not be read rather than silently replacing it.
        const QString aside = m_filePath + QStringLiteral(".damaged");
        QFile::remove(aside);
        QFile::copy(m_filePath, aside);
    }

    // QSaveFile writes a temporary file and renames it on commit. A reader takes no lock, so it
    // sees either the old store or the whole new one.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = QJsonDocument(store).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    // The lock file is released when the function returns, which is after the commit.
    return file.commit();
}

} // namespace platform
