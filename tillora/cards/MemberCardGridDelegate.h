#pragma once
#include <QStyledItemDelegate>

namespace db { class Dataset; }

namespace tillora {

// Draws the card list's cells: the card state's icon and the number in bold
// in the first column, the balance bold red and the consumption bold green.
class MemberCardGridDelegate : public QStyledItemDelegate {
public:
    MemberCardGridDelegate(const db::Dataset *cards, QObject *parent);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    const db::Dataset *m_cards;
};

} // namespace tillora
