#pragma once

#include <QStringList>

class QApplication;

namespace shell {

// The whole program, once the application object exists: the single-instance test, then the main
// window's start-up sequence and the event loop. Returns the process's exit code: 0, or 1 when the
// single-instance lock could not be taken at all (the user is told why, and nothing starts).
// `calendarFiles` are imported once the program runs (files the desktop opens with it).
int runProgram(QApplication& app, const QStringList& calendarFiles = {});

// The application's names and the settings that every run needs (the program is never ended by
// its last window closing: it lives in the tray).
void prepareApplication(QApplication& app);

// The second copy's path: the message in frmMsgBox, shown until the user closes it. Nothing of
// the running copy is touched.
void showAnotherInstanceMessage();

} // namespace shell
