/*
 * Modal dialog that wipes business history, member card data or both after a typed confirmation.
 * The click handler checks the confirmation word, then that the backup folder exists, and only
 * then backs up the database and starts the deletion through TDMod. A failed check shows a message
 * and leaves the dialog open for another try. The dialog is accepted only after both steps have
 * returned.
 */
#include "TfrmInitSys.h"
#include "Captions.h"
#include "TDMod.h"
#include "ui/Dialogs.h"
#include "ui/GuardedHandler.h"
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tillora {

namespace {

// Shared by the label, the comparison and the error message, so the word asked for is the word
// accepted.
const QString kConfirmationWord = QStringLiteral("确认删除");

} // namespace

TfrmInitSys::TfrmInitSys(TDMod &dm, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint)
    , m_dm(dm)
{
    setWindowTitle("开业初始化");
    setModal(true);
    setFixedSize(445, 228);

    RzCheckBox1 = new QCheckBox("删除所有营业历史数据(帐单、消费明细、付款方式明细)", this);
    RzCheckBox2 = new QCheckBox("删除会员卡信息(会员卡信息、会员档案、会员卡充值消费明细)", this);
    RzEdit1 = new QLineEdit(this);
    RzLabel1 = new QLabel("请在左边的输入框输入\"" + kConfirmationWord + "\"", this);
    RzBitBtn1 = new QPushButton("确认", this);
    RzBitBtn2 = new QPushButton("取消", this);

    auto *word = new QHBoxLayout;
    word->addWidget(RzEdit1);
    word->addWidget(RzLabel1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RzCheckBox1);
    layout->addWidget(RzCheckBox2);
    layout->addStretch();
    layout->addLayout(word);
    layout->addStretch();
    layout->addLayout(buttons);

    ui::connectGuarded(RzBitBtn1, &QPushButton::clicked, this, &TfrmInitSys::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmInitSys::RzBitBtn1Click()
{
    // The match is exact: a leading or trailing space is refused too.
    if (RzEdit1->text() != kConfirmationWord) {
        ui::messageBox(this, kCaptionKestrun, "请输入" + kConfirmationWord, ui::Icon::Error);
        return;
    }
    const QString folder = m_dm.BackupFolder();
    if (!QDir(folder).exists()) {
        ui::messageBox(this, kCaptionKestrun, "目录不存在:" + folder, ui::Icon::Error);
        return;
    }
    // Stays disabled when the backup or the deletion fails: the form is closed and opened again.
    RzBitBtn1->setEnabled(false);
    // The backup must come first, since an exception from it skips the deletion. With neither box
    // checked, DemoSysInitialize returns at once and only the backup is made.
    m_dm.BackupDatabase(QDateTime::currentDateTime());
    m_dm.DemoSysInitialize(RzCheckBox1->isChecked(), RzCheckBox2->isChecked());
    accept();
}

} // namespace tillora
