#include "app/remote/RemoteSender.h"

#include "app/remote/SendRemoteReminder.h"

#include <QCoreApplication>
#include <QThread>

namespace remote {

void SendWorker::send(quint64 ticket, const QString& destination, const QString& message)
{
    m_jobs.append({ticket, destination, message});
    if (m_working)
        return; // the send in progress takes this one when it is done
    m_working = true;
    while (!m_jobs.isEmpty() && !QThread::currentThread()->isInterruptionRequested()) {
        const Job job = m_jobs.takeFirst();
        const bool accepted = SendRemoteReminder(job.destination, job.message);
        emit answered(job.ticket, accepted);
    }
    m_working = false;
}

RemoteSender::RemoteSender(QObject* parent) : QObject(parent) {}

RemoteSender::~RemoteSender()
{
    if (!m_thread)
        return;
    // Ends every wait of the send thread (a send in flight fails) and the thread itself; answers
    // still on their way are dropped with this object.
    m_thread->requestInterruption();
    m_thread->quit();
    m_thread->wait();
    // The worker goes with its thread; should the thread have ended without deleting it, it is
    // deleted here, where nothing runs it any more.
    delete m_worker.data();
    delete m_thread;
}

void RemoteSender::send(const QString& destination, const QString& message, QObject* context, Done done)
{
    if (!m_thread) {
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("KeldroSend"));
        m_worker = new SendWorker;
        m_worker->moveToThread(m_thread);
        connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
        connect(m_worker, &SendWorker::answered, this, &RemoteSender::onAnswer, Qt::QueuedConnection);
        m_thread->start();
    }
    const quint64 ticket = m_nextTicket++;
    m_waiting.insert(ticket, Waiting{QPointer<QObject>(context), context != nullptr, std::move(done)});
    // Queued calls to one object run in the order they were made.
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, ticket, destination, message] { worker->send(ticket, destination, message); },
        Qt::QueuedConnection);
}

void RemoteSender::onAnswer(quint64 ticket, bool accepted)
{
    const auto it = m_waiting.find(ticket);
    if (it == m_waiting.end())
        return;
    Waiting waiting = std::move(it.value());
    m_waiting.erase(it);
    if (waiting.done && (!waiting.hasContext || waiting.context))
        waiting.done(accepted);
    emit sendFinished(accepted);
}

RemoteSender& RemoteSender::instance()
{
    static QPointer<RemoteSender> sender;
    if (!sender)
        sender = new RemoteSender(QCoreApplication::instance());
    return *sender;
}

} // namespace remote
