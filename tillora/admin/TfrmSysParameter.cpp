/*
 * Edits the single business-parameter row in a dialog. The constructor opens the data set, creates
 * the controls and ties them to columns through m_binding, builds the layout and only then loads
 * the row. A user's change reaches EditRow through the edited() signal, while the values stay in
 * the controls until Save() checks and collects them for SaveRow. The reader type lies outside the
 * binding, so it is loaded and stored by hand. OK saves and accepts, Cancel drops the row's
 * changes, and closing the window asks first.
 */
#include "TfrmSysParameter.h"
#include "AdminForms.h"
#include "AdminRules.h"
#include "Captions.h"
#include "RowBinding.h"
#include "TDMod.h"
#include "ui/GuardedHandler.h"
#include "ui/SelectAllOnFocus.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tillora {

namespace {

// Column of the reader type, shared by the constructor's load and by Save(), because m_binding
// does not know the radio buttons.
const QString kReaderType = QStringLiteral("会员卡读写器类型");

// Puts a box and its unit into one widget, so that both fit the field side of a form row. The
// layout makes the box a child of the new widget; the form's member pointer to it stays valid.
QWidget *withUnit(QWidget *parent, QWidget *box, const QString &unit)
{
    auto *w = new QWidget(parent);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(box);
    row->addWidget(new QLabel(unit, w));
    return w;
}

} // namespace

TfrmSysParameter::TfrmSysParameter(TDMod &dm, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_dm(dm)
    , m_binding(new RowBinding(this))
{
    setWindowTitle(QStringLiteral("经营参数"));
    m_dm.OpenSysPare();

    // The column text is the key under which values() hands the box to SaveRow, so it must match
    // the data set's column exactly, whatever label the form shows.
    const auto edit = [this](const char *column, RowBinding::Blank blank = RowBinding::Blank::Text) {
        auto *box = new QLineEdit(this);
        m_binding->bind(box, QString::fromUtf8(column), blank);
        return box;
    };
    // Caption and column are separate because they can differ: DBCheckBox2 shows 启用收银抹零限制 but is
    // stored in 启用应收与实收差额限制.
    const auto check = [this](const char *caption, const char *column) {
        auto *box = new QCheckBox(QString::fromUtf8(caption), this);
        m_binding->bind(box, QString::fromUtf8(column));
        return box;
    };
    DBEdit5 = edit("单位名称");
    DBEdit6 = edit("地址");
    DBEdit1 = edit("电话");
    DBEdit10 = edit("主标题");
    DBEdit11 = edit("副标题");
    DBEdit12 = edit("脚注");
    DBCheckBox1 = check("启用会员卡读写器", "启用会员卡读写器");
    RadioGroupICDrv = new QGroupBox(QStringLiteral("会员卡读写器类型"), this);
    RadioProximity = new QRadioButton(QStringLiteral("感应式读写器"), RadioGroupICDrv);
    RadioSwipe = new QRadioButton(QStringLiteral("刷卡式读写器"), RadioGroupICDrv);
    m_readerTypes = new QButtonGroup(this);
    // These ids are the numbers stored in the reader type column: choosing RadioSwipe saves 1.
    // Renumbering them would change the meaning of rows already saved.
    m_readerTypes->addButton(RadioProximity, 0);
    m_readerTypes->addButton(RadioSwipe, 1);
    auto *radios = new QHBoxLayout(RadioGroupICDrv);
    radios->addWidget(RadioProximity);
    radios->addWidget(RadioSwipe);
    DBEdit3 = edit("端口号", RowBinding::Blank::Null);
    DBEdit4 = edit("波特率");
    DBCheckBox2 = check("启用收银抹零限制", "启用应收与实收差额限制");
    DBEdit7 = edit("实收与应收差额限制金额", RowBinding::Blank::Null);
    ui::selectAllOnFocus(DBEdit7); // an amount typed replaces the one shown
    DBCheckBox3 = check("启用打印收银小票", "启用收银打印收款小票");
    DBCheckBox4 = check("启用打印会员卡充值小票", "启用充值打印收款小票");
    DBCheckBox6 = check("启用打印收银小票存根联", "启用打印存根联");
    DBCheckBox7 = check("启用打印充值小票存根联", "启用打印充值存根联");
    DBComboBox1 = new QComboBox(this);
    DBComboBox1->addItems({QStringLiteral("单价1"), QStringLiteral("单价2"), QStringLiteral("单价3")});
    m_binding->bind(DBComboBox1, QStringLiteral("商品执行单价"));
    DBCheckBox5 = check("启用仓库", "启用仓库");
    DBCheckBox8 = check("启用短信平台", "启用短信平台");
    DBEdit2 = edit("充值多少取得一积分", RowBinding::Blank::Null);
    DBEdit13 = edit("消费多少取得一积分", RowBinding::Blank::Null);
    DBEdit8 = edit("本单位最低折扣率", RowBinding::Blank::Null);
    // Marks the row as edited at the user's first change. load() does not raise edited(), so
    // showing the form leaves the row untouched. The radio buttons are not bound and do not raise
    // it either.
    connect(m_binding, &RowBinding::edited, this, [this] { m_dm.EditRow(m_dm.ADOTableSysPare); });

    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    ui::connectGuarded(BtnOK, &QPushButton::clicked, this, &TfrmSysParameter::BtnOKClick);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TfrmSysParameter::BitBtn2Click);

    auto *title = new QLabel(QStringLiteral("  经营参数"), this);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    auto *company = new QGroupBox(QStringLiteral("单位信息"), this);
    auto *companyRows = new QFormLayout(company);
    companyRows->addRow(QStringLiteral("单位名称："), DBEdit5);
    companyRows->addRow(QStringLiteral("单位地址："), DBEdit6);
    companyRows->addRow(QStringLiteral("单位电话："), DBEdit1);
    companyRows->addRow(QStringLiteral("主标题："), DBEdit10);
    companyRows->addRow(QStringLiteral("副标题："), DBEdit11);
    companyRows->addRow(QStringLiteral("脚  注："), DBEdit12);
    auto *reader = new QGroupBox(QStringLiteral("读卡器"), this);
    auto *readerRows = new QFormLayout(reader);
    readerRows->addRow(DBCheckBox1);
    readerRows->addRow(RadioGroupICDrv);
    readerRows->addRow(QStringLiteral("端口号："), DBEdit3);
    readerRows->addRow(QStringLiteral("BAUD："), DBEdit4);
    auto *rounding = new QGroupBox(QStringLiteral("收银抹零"), this);
    auto *roundingRows = new QFormLayout(rounding);
    roundingRows->addRow(DBCheckBox2);
    roundingRows->addRow(QStringLiteral("限制金额："), withUnit(this, DBEdit7, QStringLiteral("元")));
    auto *receipts = new QGroupBox(QStringLiteral("收银小票"), this);
    auto *receiptRows = new QVBoxLayout(receipts);
    for (QCheckBox *b : {DBCheckBox3, DBCheckBox4, DBCheckBox6, DBCheckBox7})
        receiptRows->addWidget(b);
    auto *others = new QFormLayout;
    others->addRow(QStringLiteral("执行单价："), DBComboBox1);
    others->addRow(DBCheckBox5);
    others->addRow(DBCheckBox8);
    others->addRow(QStringLiteral("会员卡充值多少得一积分："), withUnit(this, DBEdit2, QStringLiteral("元")));
    others->addRow(QStringLiteral("会员卡消费多少得一积分："), withUnit(this, DBEdit13, QStringLiteral("元")));
    others->addRow(QStringLiteral("本单位最低折扣率："), withUnit(this, DBEdit8, QStringLiteral("%")));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BitBtn2);

    // These layouts start without a parent; addLayout() gives each to the layout around it, and
    // the outermost one belongs to the dialog.
    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(company);
    left->addWidget(reader);
    auto *right = new QVBoxLayout;
    right->addWidget(rounding);
    right->addWidget(receipts);
    right->addLayout(others);
    columns->addLayout(left);
    columns->addLayout(right);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    const db::Dataset &ds = m_dm.ADOTableSysPare;
    m_binding->load(ds);
    // Without a row the type falls back to 0, which preselects RadioProximity. A stored number
    // with no button, such as 2, makes button() return null: no radio button is checked and
    // ReaderTypeIndex() gives -1.
    const int readerType = ds.isEmpty() ? 0 : ds.asInteger(kReaderType);
    if (QAbstractButton *b = m_readerTypes->button(readerType))
        b->setChecked(true);
}

int TfrmSysParameter::ReaderTypeIndex() const
{
    return m_readerTypes->checkedId();
}

// Returns true only when the row was stored. With withReaderType false the values carry no entry
// for the reader type column, so a choice made in the radio group is not passed on.
bool TfrmSysParameter::Save(bool withReaderType)
{
    // The labels serve only the error texts and may be shorter than the column names. Their order
    // decides which box is reported first when several are wrong.
    const QPair<QLineEdit *, const char *> wholeNumbers[] = {
        {DBEdit3, "端口号"}, {DBEdit4, "波特率"}, {DBEdit7, "限制金额"}, {DBEdit2, "会员卡充值多少得一积分"},
        {DBEdit13, "会员卡消费多少得一积分"}, {DBEdit8, "本单位最低折扣率"}};
    // Stops at the first refused box and puts the focus there, before anything is sent to the data
    // module. With "COM1" as port the user sees 端口号必须是整数!!! and the later boxes are not looked at
    // yet.
    for (const auto &[box, label] : wholeNumbers) {
        const QString error = WholeNumberError(QString::fromUtf8(label), box->text());
        if (!error.isEmpty()) {
            ui::messageBox(this, kCaptionKestrun, error, ui::Icon::None);
            box->setFocus();
            return false;
        }
    }
    QVariantMap values = m_binding->values();
    // No chosen radio button (-1) is stored as NULL, not as a number; otherwise the id 0 or 1 goes
    // in.
    if (withReaderType)
        values.insert(kReaderType, ReaderTypeIndex() < 0 ? QVariant() : QVariant(ReaderTypeIndex()));
    return RunRowSave(this, QString(), [&] { return m_dm.SaveRow(m_dm.ADOTableSysPare, values); });
}

void TfrmSysParameter::BtnOKClick()
{
    // After a refused or failed save the dialog stays open with what the user typed, so it can be
    // corrected and saved again.
    if (!Save(true))
        return;
    ui::messageBox(this, kCaptionKestrun, QStringLiteral("经营参数在重启软件后生效!!!"), ui::Icon::None);
    // accept() does not pass through reject(), so CancelRow is not called after a successful save.
    accept();
}

void TfrmSysParameter::BitBtn2Click()
{
    reject();
}

// The common way out for the Cancel button, the Escape key and QDialog's own close handling.
// CancelRow comes first: if it throws, QDialog::reject() is skipped and the dialog is not closed
// over a row still being edited.
void TfrmSysParameter::reject()
{
    ui::runGuarded([&] {
        m_dm.CancelRow(m_dm.ADOTableSysPare);
        QDialog::reject();
    });
}

void TfrmSysParameter::closeEvent(QCloseEvent *event)
{
    ui::runGuarded([&] {
        // Yes stores the row without the reader type.
        if (!MayCloseOverRow(this, m_dm, m_dm.ADOTableSysPare, [this] { return Save(false); })) {
            // Ignoring the event keeps the window open after Cancel or a failed save.
            event->ignore();
            return;
        }
        // For a visible dialog the base class calls the virtual reject(), so the override above
        // still runs CancelRow, after the question has been settled.
        QDialog::closeEvent(event);
    });
}

} // namespace tillora
