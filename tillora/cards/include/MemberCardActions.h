#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace tillora {

// What the card list cannot do by itself: the windows of the card details,
// the card issue and the recharge. Whoever creates the list (the main window)
// supplies them; an action left empty does nothing. owner is the card list,
// which owns the window the action opens.
struct MemberCardActions {
    // TfrmMemCardInfo for the card, modal; editable: the operator may change the member data.
    std::function<void(QWidget *owner, const QString &cardNo, bool editable)> openCardDetails;
    // TfrmMemCardInfo in new-card mode, modal.
    std::function<void(QWidget *owner)> issueNewCard;
    // The whole recharge of the card (RechargeCard), with its checks, questions and receipt.
    std::function<void(QWidget *owner, const QString &cardNo)> rechargeCard;
};

} // namespace tillora
