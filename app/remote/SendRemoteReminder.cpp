/*
 * Sends one message through a proxy built and dropped per call, so each send fetches the
 * description anew with a fresh time budget. On the user-interface thread the send runs on a
 * helper thread, which the caller waits for.
 */
#include "app/remote/SendRemoteReminder.h"

#include "app/remote/HttpsClient.h"
#include "app/remote/KeldroSendReminderWS.h"

#include <QThread>
#include <memory>

namespace remote {
namespace {

bool sendHere(const QString& destination, const QString& message)
{
    KeldroSendReminderWS proxy;
    return proxy.wsm_SendReminder(destination, message);
}

} // namespace

bool SendRemoteReminder(const QString& destination, const QString& message)
{
    if (!HttpsClient::onUserInterfaceThread())
        return sendHere(destination, message);

    bool accepted = false;
    std::unique_ptr<QThread> helper(QThread::create([&] { accepted = sendHere(destination, message); }));
    helper->setObjectName(QStringLiteral("KeldroSendOnce"));
    helper->start();
    helper->wait();
    return accepted;
}

} // namespace remote
