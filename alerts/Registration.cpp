/*
 * Builds the per-user registration entries for AlertMsg, its programmatic name, its interface and
 * its type library, and writes them under the current user's classes key. Removal deletes four
 * whole key trees. registerServer writes the entries in order and, when any write fails, calls
 * unregisterServer so that no partial registration is left.
 */
#include "alerts/Registration.h"

#include "dorlisk/AlertMsg.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFileInfo>

namespace dorlisk::registration {

using platform::Hive;
using platform::RegistryType;
using platform::RegistryValue;
using namespace platform::com;

namespace {

// Prefix of every key written; the callers below always place it in the CurrentUser hive.
const QString kClasses = QStringLiteral("Software\\Classes\\");

QString classKey()
{
    return kClasses + QStringLiteral("CLSID\\") + CLSID_AlertMsg.toString();
}
QString progIdKey()
{
    return kClasses + QString::fromLatin1(kProgId);
}
QString interfaceKey()
{
    return kClasses + QStringLiteral("Interface\\") + IID__AlertMsg.toString();
}
QString typeLibraryKey()
{
    return kClasses + QStringLiteral("TypeLib\\") + LIBID_Dorlisk.toString();
}
QString typeLibraryVersion()
{
    // Major and minor joined by a dot: 1 and 0 would give "1.0".
    return QStringLiteral("%1.%2").arg(kTypeLibraryMajorVersion).arg(kTypeLibraryMinorVersion);
}

} // namespace

QList<Entry> entries(const QString& libraryPath)
{
    // Path and folder are made absolute and given native separators, so the registry holds a full
    // path whatever form the caller passed.
    const QString path = QDir::toNativeSeparators(QFileInfo(libraryPath).absoluteFilePath());
    const QString folder = QDir::toNativeSeparators(QFileInfo(libraryPath).absolutePath());
    const QString clsid = CLSID_AlertMsg.toString();
    const QString libid = LIBID_Dorlisk.toString();
    const QString version = typeLibraryVersion();
    const QString progId = QString::fromLatin1(kProgId);
    const QString versionKey = typeLibraryKey() + QLatin1Char('\\') + version;
    // The type library's path subkey is named by pointer width: 8-byte pointers give "win64", any
    // other width "win32".
    const QString platformWord = sizeof(void*) == 8 ? QStringLiteral("win64") : QStringLiteral("win32");
    // Some entries share a key with different value names, such as InprocServer32 holding the
    // default path and ThreadingModel; an empty valueName writes the key's default value.
    return {
        {classKey(), {}, QStringLiteral("AlertMsg")},
        {classKey() + QStringLiteral("\\InprocServer32"), {}, path},
        {classKey() + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel"),
         QStringLiteral("Apartment")},
        {classKey() + QStringLiteral("\\ProgID"), {}, progId},
        {classKey() + QStringLiteral("\\VERSION"), {}, version},
        {classKey() + QStringLiteral("\\TypeLib"), {}, libid},
        {progIdKey(), {}, progId},
        {progIdKey() + QStringLiteral("\\CLSID"), {}, clsid},
        {interfaceKey(), {}, QStringLiteral("_AlertMsg")},
        {interfaceKey() + QStringLiteral("\\ProxyStubClsid32"), {}, CLSID_DualInterfaceMarshaller.toString()},
        {interfaceKey() + QStringLiteral("\\TypeLib"), {}, libid},
        {interfaceKey() + QStringLiteral("\\TypeLib"), QStringLiteral("Version"), version},
        {versionKey, {}, QStringLiteral("Dorlisk")},
        {versionKey + QStringLiteral("\\0\\") + platformWord, {}, path},
        {versionKey + QStringLiteral("\\FLAGS"), {}, QStringLiteral("0")},
        {versionKey + QStringLiteral("\\HELPDIR"), {}, folder},
    };
}

QStringList ownedKeys()
{
    // The type library's key holds only versions of this library's own type library.
    return {classKey(), progIdKey(), interfaceKey(), typeLibraryKey()};
}

HResult registerServer(const QString& libraryPath)
{
    // An empty path, as modulePath gives when the platform cannot tell, registers nothing.
    if (libraryPath.isEmpty())
        return result::SelfRegClass;
    for (const Entry& entry : entries(libraryPath)) {
        // Text values are stored with their terminating zero, as the registry keeps them.
        const RegistryValue value{RegistryType::Text, entry.text + QChar(0)};
        if (!platform::Registry::setValue(Hive::CurrentUser, entry.keyPath, entry.valueName, value)) {
            // Clears the entries already written; its own result is not looked at, since the
            // registration has failed in any case.
            unregisterServer();
            return result::SelfRegClass;
        }
    }
    return result::Ok;
}

HResult unregisterServer()
{
    // Every owned key is tried even after one fails; the result only says whether all of them
    // went.
    bool allGone = true;
    for (const QString& key : ownedKeys()) {
        if (!platform::Registry::deleteKeyTree(Hive::CurrentUser, key))
            allGone = false;
    }
    return allGone ? result::Ok : result::SelfRegClass;
}

} // namespace dorlisk::registration
