#pragma once

#include "platform/Component.h"

#include <QList>
#include <QString>
#include <QStringList>

// The per-user class registration of the library, in the current user's registry hive below
// "Software\Classes": the class (CLSID with its in-process server and threading model), its
// programmatic name, its interface and the type library's identity and version.
namespace dorlisk::registration {

struct Entry
{
    QString keyPath;   // below the hive
    QString valueName; // empty: the key's default value
    QString text;
};

// Everything registration writes, for the library file at libraryPath.
QList<Entry> entries(const QString& libraryPath);

// The keys that belong to this library alone; unregistration removes them with all they hold,
// and nothing else.
QStringList ownedKeys();

// Writes the registration. A registration that cannot be written whole is taken back.
platform::com::HResult registerServer(const QString& libraryPath);
// Removes what registerServer writes.
platform::com::HResult unregisterServer();

} // namespace dorlisk::registration
