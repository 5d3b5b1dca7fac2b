#pragma once
#include "SettlementDatabase.h"

// The demo venue with helpers for the member card procedures.
class MemberCardTest : public SettlementTest {
protected:
    // usp_MC_PlusMoney as the recharge dialog calls it.
    int recharge(const QString &card, const QVariant &credited, const QVariant &paid, db::Connection *on = nullptr)
    {
        db::StoredProc proc(on ? on : &conn, "usp_MC_PlusMoney");
        proc.setParam("@MemberCardNo", card);
        proc.setParam("@PlusMoney", credited);
        proc.setParam("@FactMoney", paid);
        proc.setParam("@UserName", "王丽");
        proc.setParam("@UserID", "000001");
        proc.execProc();
        return proc.returnValue();
    }

    int exchangePoints(const QString &card, const QVariant &points)
    {
        db::StoredProc proc(&conn, "usp_MC_ExchangePoints");
        proc.setParam("@MemberCardNo", card);
        proc.setParam("@Points", points);
        proc.setParam("@UserName", "王丽");
        proc.setParam("@UserID", "000001");
        proc.execProc();
        return proc.returnValue();
    }

    qint64 points(const QString &card)
    {
        return value("SELECT 积分 FROM T_会员卡信息 WHERE 会员卡编号 = ?", {card}).toLongLong();
    }

    // The card's balance as its ledger gives it: the face value (the opening
    // credit) and the recharges credited, less card payments.
    double ledger(const QString &card)
    {
        const double credited =
            units(value("SELECT 面值金额 FROM T_会员卡信息 WHERE 会员卡编号 = ?", {card}))
            + units(value("SELECT COALESCE(SUM(充值金额), 0) FROM T_会员卡充值记录明细 WHERE 会员卡编号 = ?", {card}));
        const double charged = units(value("SELECT COALESCE(SUM(付款金额), 0) FROM T_帐单付款方式明细 "
                                           "WHERE 付款方式名称 = '会员卡' AND 备注 = ?",
                                           {card}));
        return credited - charged;
    }

    // Starts a card at zero with no recharges, so that the ledger holds all its money.
    void emptyCard(const QString &card)
    {
        conn.execute("UPDATE T_会员卡信息 SET 余额 = 0, 面值金额 = 0, 积分 = 0, 启用允许打折 = 0 WHERE 会员卡编号 = ?",
                     {card});
        conn.execute("DELETE FROM T_会员卡充值记录明细 WHERE 会员卡编号 = ?", {card});
    }
};
