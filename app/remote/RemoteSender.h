#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QThread;

namespace remote {

class SendWorker;

// Runs remote sends off the user-interface thread, one after the other in the order asked, on one
// send thread of its own that starts with the first send. Each answer comes back through the event
// loop of the thread that owns the sender. Destroying the sender stops a send in flight (it counts
// as failed, and its answer is not delivered) and ends the thread.
class RemoteSender : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(bool accepted)>;

    explicit RemoteSender(QObject* parent = nullptr);
    ~RemoteSender() override;

    // Queues SendRemoteReminder(destination, message). `done` runs later on this object's thread
    // with the result, unless `context` (when given) is destroyed first.
    void send(const QString& destination, const QString& message, QObject* context, Done done);

    // Sends queued or in flight.
    int pending() const { return static_cast<int>(m_waiting.size()); }

    // The program's sender, created on first use and destroyed with the application object.
    static RemoteSender& instance();

signals:
    // After each answer was delivered.
    void sendFinished(bool accepted);

private:
    void onAnswer(quint64 ticket, bool accepted);

    struct Waiting
    {
        QPointer<QObject> context;
        bool hasContext = false;
        Done done;
    };
    QThread* m_thread = nullptr;
    QPointer<SendWorker> m_worker;
    quint64 m_nextTicket = 1;
    QHash<quint64, Waiting> m_waiting;
};

// Lives on the send thread. A send waits on a local event loop of that thread, which may deliver
// the next queued send in the middle of it; sends therefore only join a queue, and the outermost
// call works through it one send at a time.
class SendWorker : public QObject
{
    Q_OBJECT

public:
    void send(quint64 ticket, const QString& destination, const QString& message);

signals:
    void answered(quint64 ticket, bool accepted);

private:
    struct Job
    {
        quint64 ticket;
        QString destination;
        QString message;
    };
    QList<Job> m_jobs;
    bool m_working = false;
};

} // namespace remote
