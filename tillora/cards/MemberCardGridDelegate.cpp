/*
 * Adjusts how three columns of the card list are drawn, while the base class does the painting.
 * The state icon is read straight from the dataset by row number, so view rows and dataset rows
 * must stay in the same order. The dataset is not owned and must outlive the delegate.
 */
#include "MemberCardGridDelegate.h"
#include "db/Dataset.h"
#include <QApplication>
#include <QStyle>

namespace tillora {

namespace {

constexpr int kNumberColumn = 0;
constexpr int kBalanceColumn = 7;
constexpr int kConsumptionColumn = 8;

QIcon stateIcon(int state)
{
    static const QStyle::StandardPixmap icons[] = {QStyle::SP_DialogApplyButton, QStyle::SP_MessageBoxInformation,
                                                   QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical};
    // The state code is the index into the table; a code outside 0 to 3, such as 7, gets the first
    // icon.
    return QApplication::style()->standardIcon(icons[state >= 0 && state < 4 ? state : 0]);
}

} // namespace

MemberCardGridDelegate::MemberCardGridDelegate(const db::Dataset *cards, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_cards(cards)
{
}

void MemberCardGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // Must come first: it fills the option from the model and could overwrite the changes made
    // below.
    QStyledItemDelegate::initStyleOption(option, index);
    const int column = index.column();
    if (column != kNumberColumn && column != kBalanceColumn && column != kConsumptionColumn)
        return;
    option->font.setBold(true);
    if (column == kNumberColumn && m_cards->isOpen() && index.row() < m_cards->recordCount()) {
        option->icon = stateIcon(m_cards->valueAt(index.row(), QStringLiteral("状态代码")).toInt());
        // Without this flag the style ignores the icon.
        option->features |= QStyleOptionViewItem::HasDecoration;
    } else if (column == kBalanceColumn) {
        option->palette.setColor(QPalette::Text, Qt::red);
    } else if (column == kConsumptionColumn) {
        option->palette.setColor(QPalette::Text, Qt::darkGreen);
    }
}

} // namespace tillora
