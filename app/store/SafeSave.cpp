#include "app/store/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace store::SafeSave {

bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Where the system offers unnamed temporary files, the complete file is given a temporary name
// just before the rename, so even then a leftover can have one.
void clearLeftoverTemporaries(const QString& path, QByteArrayView ours)
{
    const QFileInfo info(path);
    const QRegularExpression leftover(QLatin1Char('^') + QRegularExpression::escape(info.fileName()) +
                                      QStringLiteral("\\.([A-Za-z0-9]{6})$"));
    const QRegularExpression word(QStringLiteral("^[a-z]+$"));
    const QDir folder = info.dir();
    for (const QString& name : folder.entryList({info.fileName() + QStringLiteral(".??????")}, QDir::Files)) {
        const QRegularExpressionMatch match = leftover.match(name);
        if (!match.hasMatch() || word.match(match.captured(1)).hasMatch())
            continue;
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray start = file.read(ours.size());
        file.close();
        if (ours.startsWith(start)) // nothing, or the beginning of one of ours
            QFile::remove(folder.filePath(name));
    }
}

} // namespace store::SafeSave
