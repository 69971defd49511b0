#pragma once

#include <QString>

namespace remote {

// Sends one message through a fresh proxy of the send-reminder web service and discards the
// proxy: true when the service accepted it. Never raises, shows nothing, and ends within the time
// budget of the service settings (30 s).
//
// Blocking. Meant for the send thread (RemoteSender runs it there). Called on the user-interface
// thread it sends from a helper thread and waits for it without serving any event, so nothing of
// the program runs in the middle of the caller; prefer RemoteSender::send there.
bool SendRemoteReminder(const QString& destination, const QString& message);

} // namespace remote
