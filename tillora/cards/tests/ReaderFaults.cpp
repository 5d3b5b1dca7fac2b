/*
 * Supplies the reader failures that card window tests loop over, and a way to see whether a failed
 * operation left traces in the database. A test takes a fault from the table, has readerWithFault
 * build a fresh simulated reader with it, and compares frontDeskWrites before and after the
 * operation.
 */
#include "ReaderFaults.h"
#include "TDMod.h"
#include "db/Connection.h"
#include <QStringList>
#include <algorithm>

namespace tillora {

using tagsim::Fault;

const std::vector<ReaderFault> &readerFaults()
{
    // The fault is captured by value because the returned function outlives this call; it is
    // queued only when a test injects it.
    const auto aimed = [](Fault fault) {
        return [fault](tagsim::Simulator &sim, std::uint8_t command) { sim.queue_fault_on(command, fault); };
    };
    static const std::vector<ReaderFault> faults = {
        {"a reader that does not answer", aimed(Fault::silence())},
        {"the line going quiet in the middle of the reply", aimed(Fault::cut_off(4))},
        {"the line cut in the middle of the reply", aimed(Fault::hang_up(4))},
        {"the reader unplugged", [](tagsim::Simulator &sim, std::uint8_t) { sim.unplug(); }},
        {"noise in place of the reply", aimed(Fault::noise({0x8F, 0x13, 0xA5}))},
        {"an overlong reply", aimed(Fault::overlong(200, 0x5A))},
        {"a short reply",
         [](tagsim::Simulator &sim, std::uint8_t command) { sim.override_reply(command, {0, {}}); }},
    };
    return faults;
}

std::unique_ptr<SimulatedCardReader> readerWithFault(const ReaderFault &fault, std::uint8_t command, const QString &cardNo)
{
    auto reader = std::make_unique<SimulatedCardReader>();
    // The card comes first, since setCardBlock needs one in the field.
    reader->presentCard();
    if (!cardNo.isEmpty()) {
        tagsim::Block block;
        block.fill(0x01); // the number, then 0x01 bytes
        const QByteArray number = cardNo.toLatin1();
        // At most six characters are copied. "100001" fills bytes 0 to 5, and a shorter number
        // leaves 0x01 from its end onwards.
        std::copy_n(number.begin(), std::min<qsizetype>(number.size(), 6), block.begin());
        reader->setCardBlock(9, block);
    }
    fault.inject(reader->simulator(), command);
    return reader;
}

QString frontDeskWrites(TDMod &dm)
{
    db::Connection &conn = dm.ADOConnection();
    QStringList figures;
    // count(cardserial) skips NULLs, so giving an existing card a serial changes the text although
    // the number of cards stays the same.
    for (const char *sql : {"select count(*) from T_会员卡信息", "select coalesce(sum(余额), 0) from T_会员卡信息",
                            "select coalesce(sum(积分), 0) from T_会员卡信息", "select count(cardserial) from T_会员卡信息",
                            "select count(*) from T_帐单库", "select count(*) from T_消费明细库",
                            "select count(*) from T_帐单付款方式明细", "select count(*) from T_会员卡充值记录明细",
                            "select count(*) from operator_log"})
        figures << QString::fromUtf8(sql) + QStringLiteral(" = ") + conn.scalar(QString::fromUtf8(sql)).toString();
    return figures.join(QStringLiteral("; "));
}

} // namespace tillora
