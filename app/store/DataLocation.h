#pragma once

#include <QString>

// Where the program's files live. The reminders file sits beside the executable when that folder
// can be written (a portable copy); otherwise in the user's data folder. KELDRO_DATA_DIR, when
// set, names the folder instead.
namespace store::DataLocation {

// The folder rule on its own: the executable's folder when writable, else the user's data folder.
QString chooseDataFolder(const QString& executableFolder, bool executableFolderWritable,
                         const QString& userDataFolder);

QString dataFolder();
QString remindersFilePath();

// The shipped provider list: beside the executable, else in the installed data folder (found from
// the executable's folder, then among the desktop's data folders). The empty text when none has it.
QString cellServicesFilePath();
// The same for a program in that folder.
QString cellServicesFilePath(const QString& programFolder);

} // namespace store::DataLocation
