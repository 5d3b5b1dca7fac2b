#include "CardReaderPoll.h"
#include <QMetaObject>

namespace tillora {

CardReaderPoll::CardReaderPoll(ReadFn read, QObject *parent)
    : QObject(parent)
    , m_read(std::move(read))
{
}

CardReaderPoll::~CardReaderPoll()
{
    // The outcome of a read finishing now is dropped with this object's posted events.
    if (m_worker.joinable())
        m_worker.join();
}

bool CardReaderPoll::start()
{
    if (m_busy)
        return false;
    if (m_worker.joinable())
        m_worker.join(); // finished already: its outcome has been delivered
    m_busy = true;
    m_worker = std::thread([this, read = m_read] {
        QString cardNo;
        const int result = read(cardNo);
        QMetaObject::invokeMethod(this, [this, result, cardNo] { finish(result, cardNo); }, Qt::QueuedConnection);
    });
    return true;
}

void CardReaderPoll::finish(int result, const QString &cardNo)
{
    m_busy = false;
    if (result == -1)
        emit readFailed();
    else
        emit cardRead(cardNo);
}

} // namespace tillora
