/*
 * Adds a direction choice to the movement query window and supplies its query and print variable.
 * The constructor builds the RzType combo and the grid columns; the item data of the chosen entry
 * decides in ListStatement which view is read. Changing the choice closes the old result, so lines
 * of one direction do not stay listed under the other.
 */
#include "stock/linesbook/TfrmLinesbook.h"
#include "ui/GuardedHandler.h"
#include <QComboBox>
#include <QHBoxLayout>

namespace stock::linesbook {

TfrmLinesbook::TfrmLinesbook(QWidget *parent) : TfrmMovementQuery(QStringLiteral("商品收支明细查询"), parent)
{
    setObjectName(QStringLiteral("frmLinesbook"));
    setWindowFlag(Qt::FramelessWindowHint);
    RzType = new QComboBox(pnlCondition);
    RzType->addItem(QStringLiteral("出库"), 0);
    RzType->addItem(QStringLiteral("入库"), 1);
    RzType->setCurrentIndex(0);
    // Goes in just before the layout's last item.
    conditionLayout()->insertWidget(conditionLayout()->count() - 1, RzType);
    // Connected after the items are in: adding the first one already changes the index and would
    // call RzTypeChange.
    ui::connectGuarded(RzType, &QComboBox::currentIndexChanged, this, &TfrmLinesbook::RzTypeChange);

    QryList->setMoneyFields({QStringLiteral("ShuLiang"), QStringLiteral("CBDJ"), QStringLiteral("LingShouDJ")});
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    QList<TQueryColumn> columns{
        {"ShangPinBM", "商品编码", {}, left},
        {"ShangPinMC", "商品名称", {}, left},
        {"RQ", "日期", {}, left},
        {"LBMC", "收支类别", {}, left},
        {"ChuRuKuDW", "对方单位", {}, left},
        {"PiHao", "批号", {}, left},
        {"DanWei", "单位", {}, left},
        {"ShuLiang", "数量", {}, right},
        {"CBDJ", "成本单价", {}, right},
        {"LingShouDJ", "零售单价", {}, right},
    };
    // Starts at 1, so the goods code keeps its default title button.
    for (int i = 1; i < columns.size(); ++i)
        columns[i].titleButton = false;
    dbgList->setColumns(columns);
}

void TfrmLinesbook::RzTypeChange()
{
    QryList->close();
}

TSelectStatement TfrmLinesbook::ListStatement(const QString &warehouse, const QDate &start, const QDate &end) const
{
    return LinesbookStatement(RzType->currentData().toInt() == 1, warehouse, start, end);
}

TRepArrayVariable TfrmLinesbook::OwnVariables() const
{
    return {{QStringLiteral("Type"), RzType->currentText()}};
}

TSelectStatement LinesbookStatement(bool receipts, const QString &warehouse, const QDate &start, const QDate &end)
{
    const QString view = receipts ? QStringLiteral("v_SR_LinesbookImport") : QStringLiteral("v_SR_LinesbookExport");
    // The end is exclusive: from the 1st to the 2nd, a line at 23:59 on the 1st is in and one at
    // 00:00 on the 2nd is out. The view name comes from the fixed pair above; the values are
    // bound.
    return TSelectStatement(QStringLiteral("select * from %1 where KuFangBM = ? and RQ >= ? and RQ < ? "
                                           "order by ShangPinBM, MingXiLBBM, LeiBieBM")
                                .arg(view),
                            {warehouse, start.toString(QStringLiteral("yyyy-MM-dd")),
                             end.toString(QStringLiteral("yyyy-MM-dd"))});
}

} // namespace stock::linesbook
