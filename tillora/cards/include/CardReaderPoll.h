#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <thread>

namespace tillora {

// Reads a card number away from the window thread, so that a reader that
// answers slowly or not at all never holds up the window: start() begins one
// read on a worker thread and returns at once; the outcome arrives as a
// signal in the owner's thread. One read at a time: start() refuses while a
// read runs; a read and any other reader call of the program never overlap,
// since each is one card reader transaction and those run one at a time
// (RunCardReaderTransaction). The destructor waits for a read that is still
// running, at most that read's own time limit.
class CardReaderPoll : public QObject {
    Q_OBJECT
public:
    // 0 with the number read, or -1 (the card number routines' results).
    using ReadFn = std::function<int(QString &cardNo)>;

    explicit CardReaderPoll(ReadFn read, QObject *parent = nullptr);
    ~CardReaderPoll() override;

    // Starts a read; false (nothing started) while one is running.
    bool start();
    bool busy() const { return m_busy; }

signals:
    void cardRead(const QString &cardNo); // a read that succeeded
    void readFailed();                    // a read that gave -1

private:
    void finish(int result, const QString &cardNo);

    ReadFn m_read;
    std::thread m_worker;
    bool m_busy = false;
};

} // namespace tillora
