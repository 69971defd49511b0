// The settings store's file: any content reads without harm, a write loses no other value, and a
// file that could not be read is kept aside before it is replaced.
#include "app/settings/Settings.h"
#include "fuzz/targets/FuzzCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <cstdlib>
#include <unistd.h>

namespace {

// The settings file path is set once in LLVMFuzzerInitialize. Every run and the atexit cleanup
// then use it.
QString g_storePath;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A settings folder of the fuzzer's own, in memory where the system offers it.
    char folder[] = "/dev/shm/keldro-fuzz-settings-XXXXXX";
    char fallback[] = "/tmp/keldro-fuzz-settings-XXXXXX";
    // mkdtemp fills in the XXXXXX in place and creates the folder. It returns null on failure, so
    // /tmp is tried next, and the process aborts if neither can be made.
    const char* made = mkdtemp(folder);
    if (!made)
        made = mkdtemp(fallback);
    if (!made)
        std::abort();
    // The checks depend on the settings store finding its file at Keldro/registry.json under this
    // folder.
    setenv("XDG_CONFIG_HOME", made, 1);
    g_storePath = QString::fromLocal8Bit(made) + QStringLiteral("/Keldro/registry.json");
    QDir().mkpath(QString::fromLocal8Bit(made) + QStringLiteral("/Keldro"));
    // The reporter does nothing, so damaged inputs raise no reports during the runs.
    settings::setErrorReporter([](const QString&) {});
    // absolutePath of the store file is the Keldro subfolder, so only that subfolder and its
    // contents are removed at exit.
    std::atexit([] { QDir(QFileInfo(g_storePath).absolutePath()).removeRecursively(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // A copy left by an earlier run is deleted here, so the existence check below reflects only
    // this input.
    QFile::remove(g_storePath + QStringLiteral(".damaged"));
    {
        QFile file(g_storePath);
        // A failed open or a short write aborts, because every check after this assumes the file
        // holds exactly these bytes.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::abort();
    }

    const QStringList others = {QStringLiteral("ShowInfo"), QStringLiteral("LastMP3s"),
                                QStringLiteral("LastEmails"), QStringLiteral("LastService"),
                                QStringLiteral("LastCell")};
    QStringList before;
    for (const QString& name : others)
        before << settings::GetSetting(name);
    // The value read through the hive and path form is discarded; the call only runs that form
    // over the same file.
    settings::GetSetting(settings::Hive::CurrentUser, QStringLiteral("Software"), QStringLiteral("x"));

    FUZZ_CHECK(settings::SaveSetting(QStringLiteral("SelectReminder"), QStringLiteral("Dentist")),
               "a value can be written over any file");
    FUZZ_CHECK(settings::GetSetting(QStringLiteral("SelectReminder")) == QLatin1String("Dentist"),
               "a written value reads back");
    QStringList after;
    for (const QString& name : others)
        after << settings::GetSetting(name);
    FUZZ_CHECK(after == before, "a write keeps every other value");

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // An empty file does not count as damaged. Any other content that is not a JSON object does,
    // even valid JSON: "[1]" parses but is not an object.
    const bool damaged =
        !bytes.isEmpty() && (error.error != QJsonParseError::NoError || !document.isObject());
    const QString asidePath = g_storePath + QStringLiteral(".damaged");
    FUZZ_CHECK(QFile::exists(asidePath) == damaged, "a file that could not be read is kept aside");
    if (damaged)
        FUZZ_CHECK(readAll(asidePath) == bytes, "what is set aside is the file as it was");
    return 0;
}
