/*
 * Edits the recharge packages of one card class, each a count and an amount, in a grid with entry
 * boxes below it. The data module's query is opened for the class code at construction and closed
 * at destruction. Typing or Add starts editing a row, ShowRow fills the boxes from it, and SaveRow
 * parses their text into column values that the base class posts.
 */
#include "TfrmServiceCharge.h"
#include "Captions.h"
#include "DataGrid.h"
#include "GridColumn.h"
#include "TDMod.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/GuardedHandler.h"
#include "ui/SelectAllOnFocus.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace tillora {

TfrmServiceCharge::TfrmServiceCharge(TDMod &dm, QWidget *owner, const QString &className, const QString &classCode)
    : RowSettingDialog(dm, dm.ADOQueryServiceCharge, owner)
    , m_dm(dm)
    , m_classCode(classCode)
{
    setWindowTitle(QStringLiteral("会员卡计次充值设置"));

    Grid = new DataGrid(&dm.ADOQueryServiceCharge, this);
    // The class code is stored in the field 服务代码, so that column carries the title 卡类别代码.
    Grid->source()->setColumns({GridColumn(QStringLiteral("ID"), QStringLiteral("ID")),
                                GridColumn(QStringLiteral("服务代码"), QStringLiteral("卡类别代码")),
                                GridColumn(QStringLiteral("次数"), QStringLiteral("充值次数")),
                                GridColumn(QStringLiteral("金额"), QStringLiteral("充值金额"))});
    Edit1 = new QLineEdit(className, this);
    Edit1->setReadOnly(true);
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setReadOnly(true);
    DBEdit2 = new QLineEdit(this);
    DBEdit3 = new QLineEdit(this);
    for (QLineEdit *number : {DBEdit2, DBEdit3})
        ui::selectAllOnFocus(number); // a count or amount typed replaces the one shown
    BitBtn1 = new QPushButton(QStringLiteral("添加(&A)"), this);
    BtnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    BitBtn2 = new QPushButton(QStringLiteral("删除(&D)"), this);
    BitBtn3 = new QPushButton(QStringLiteral("确定"), this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("卡类别名称："), Edit1);
    form->addRow(QStringLiteral("卡类别代码："), DBEdit1);
    form->addRow(QStringLiteral("充值次数："), DBEdit2);
    form->addRow(QStringLiteral("充值金额："), DBEdit3);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BitBtn1, BtnSave, BitBtn2, BitBtn3})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grid);
    layout->addLayout(form);
    layout->addLayout(buttons);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TfrmServiceCharge::BitBtn1Click);
    ui::connectGuarded(BtnSave, &QPushButton::clicked, this, [this] { SaveRow(); });
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TfrmServiceCharge::DeleteRow);
    // Goes through the base class's done, so a row still being edited brings up the save question
    // first.
    connect(BitBtn3, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    // textEdited fires for the operator's typing but not for setText, so ShowRow can fill the
    // boxes without starting an edit.
    for (QLineEdit *box : {DBEdit2, DBEdit3})
        ui::connectGuarded(box, &QLineEdit::textEdited, this, &TfrmServiceCharge::BeginEdit);
    SetGrid(Grid);

    // Comes last because it ends in ShowRow, which writes into the boxes created above.
    FormCreate();
}

TfrmServiceCharge::~TfrmServiceCharge()
{
    // The query belongs to the data module and outlives this window, so it has to be closed here.
    m_dm.CloseServiceCharges();
}

void TfrmServiceCharge::FormCreate()
{
    m_dm.OpenServiceCharges(m_classCode);
    ShowRow();
}

void TfrmServiceCharge::ShowRow()
{
    const db::Dataset &ds = m_rows;
    const bool row = HasRow();
    m_showing = true;
    DBEdit1->setText(row ? ds.asString(QStringLiteral("服务代码")) : QString());
    DBEdit2->setText(row ? ds.asString(QStringLiteral("次数")) : QString());
    DBEdit3->setText(row ? ds.asMoney(QStringLiteral("金额")).toString() : QString());
    m_showing = false;
}

void TfrmServiceCharge::BitBtn1Click()
{
    db::Dataset &ds = m_rows;
    // An edit under way is cancelled before the append; an insert under way is kept, so a second
    // press adds no second row.
    if (ds.state() == db::Dataset::State::Edit)
        m_dm.CancelRow(ds);
    if (ds.state() != db::Dataset::State::Insert) {
        ds.append();
        // Set here because its box is read-only and SaveRow returns only the count and the amount.
        ds.setFieldValue(QStringLiteral("服务代码"), m_classCode);
        ds.setFieldValue(QStringLiteral("次数"), 0);
        ds.setFieldValue(QStringLiteral("金额"), money::Money().toVariant());
    }
    Grid->setEnabled(false);
    ShowRow();
    DBEdit2->setFocus();
}

bool TfrmServiceCharge::SaveRow()
{
    // Nothing to save counts as success.
    if (!Editing())
        return true;
    return PostRow(QString(), [this] {
        bool countOk = false;
        // " 12 " gives 12, while an empty box or "1.5" clears countOk.
        const qint64 count = DBEdit2->text().trimmed().toLongLong(&countOk);
        const std::optional<money::Money> amount = money::Money::parse(DBEdit3->text().trimmed());
        // Throwing leaves before the map is built, so one bad box keeps both values out of the
        // row; the count is reported first when both are bad.
        if (!countOk)
            throw std::invalid_argument(
                QStringLiteral("“%1”不是有效的整数").arg(DBEdit2->text()).toStdString());
        if (!amount)
            throw std::invalid_argument(
                QStringLiteral("“%1”不是有效的数值").arg(DBEdit3->text()).toStdString());
        return QVariantMap{{QStringLiteral("次数"), count}, {QStringLiteral("金额"), amount->toVariant()}};
    });
}

} // namespace tillora
