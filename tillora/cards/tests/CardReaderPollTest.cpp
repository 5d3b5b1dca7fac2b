// The reader poll runs each read away from the window thread: a reader that
// does not answer leaves the window working, and reads never overlap.
#include "CardReaderPoll.h"
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <future>
#include <gtest/gtest.h>

namespace tillora {

namespace {

// A read that hangs until the test releases it with a result.
struct HeldRead {
    std::promise<std::pair<int, QString>> release;
    std::shared_future<std::pair<int, QString>> outcome = release.get_future().share();
    std::atomic<int> started{0};

    CardReaderPoll::ReadFn fn()
    {
        return [this](QString &cardNo) {
            ++started;
            const auto [result, number] = outcome.get();
            cardNo = number;
            return result;
        };
    }
};

} // namespace

TEST(CardReaderPoll, AReadThatHangsLeavesTheWindowWorkingAndStartsNoSecondRead)
{
    HeldRead read;
    CardReaderPoll poll(read.fn());
    QLineEdit box;
    QObject::connect(&poll, &CardReaderPoll::cardRead, &box, &QLineEdit::setText);
    QSignalSpy readSpy(&poll, &CardReaderPoll::cardRead);

    ASSERT_TRUE(poll.start());
    EXPECT_TRUE(poll.busy());
    EXPECT_FALSE(poll.start()) << "a tick while the read runs starts nothing";

    // The window thread goes on: typing reaches the box while the reader hangs.
    QTest::keyClicks(&box, "12");
    EXPECT_EQ(box.text(), "12");
    EXPECT_TRUE(poll.busy());

    read.release.set_value({0, "100001"});
    ASSERT_TRUE(readSpy.wait());
    EXPECT_EQ(box.text(), "100001");
    EXPECT_FALSE(poll.busy());
    EXPECT_EQ(read.started.load(), 1);
}

TEST(CardReaderPoll, AFailedReadIsReportedApartAndTheNextReadMayStart)
{
    int calls = 0;
    CardReaderPoll poll([&calls](QString &cardNo) {
        ++calls;
        cardNo = QStringLiteral("ignored");
        return calls == 1 ? -1 : 0;
    });
    QSignalSpy failed(&poll, &CardReaderPoll::readFailed);
    QSignalSpy read(&poll, &CardReaderPoll::cardRead);
    ASSERT_TRUE(poll.start());
    ASSERT_TRUE(failed.wait());
    EXPECT_EQ(read.count(), 0);
    ASSERT_TRUE(poll.start());
    ASSERT_TRUE(read.wait());
    EXPECT_EQ(read.first().first().toString(), "ignored");
    EXPECT_EQ(failed.count(), 1);
}

TEST(CardReaderPoll, DestroyedWhileAReadRunsWaitsForItAndDeliversNothing)
{
    HeldRead read;
    QLineEdit box;
    {
        CardReaderPoll poll(read.fn());
        QObject::connect(&poll, &CardReaderPoll::cardRead, &box, &QLineEdit::setText);
        ASSERT_TRUE(poll.start());
        while (read.started.load() == 0)
            QTest::qWait(1);
        read.release.set_value({0, "100001"});
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(box.text().isEmpty());
}

} // namespace tillora
