#pragma once
#include "SettlementFixture.h"
#include "TfrmMemCardMgr.h"
#include <memory>

namespace tillora {

// The demo venue (cards 100001 金卡, 100002 足浴计次卡, 100003 八折卡) logged on
// as cashier 王丽, with the card list and helpers that act as the operator does.
class MemberCardWindowFixture : public SettlementFixture {
protected:
    void TearDown() override;

    // A card with its member; the dates 'yyyy-MM-dd' (empty: NULL).
    struct CardRow {
        QString number;
        QString classCode = QStringLiteral("01");
        int state = 0;
        qint64 points = 0;
        double consumed = 0;
        QString issued = {};
        QString audited = {};
        QString auditor = {};
        QString name = QStringLiteral("赵六");
        QString sex = {};
        QString birthday = {};
    };
    void addMemberCard(const CardRow &card);

    // Opens the card list with the given actions and shows it as the active window.
    TfrmMemCardMgr &openCardList(MemberCardActions actions = {});
    // The numbers of the listed cards, in list order.
    QStringList listed();
    // Clicks the grid row of the card (the row's state buttons follow).
    void pickCard(const QString &cardNo);
    int cardState(const QString &cardNo);
    // Clicks a check box as a mouse does.
    static void clickBox(QCheckBox *box);

    std::unique_ptr<TfrmMemCardMgr> list;
};

} // namespace tillora
