/*
 * Connects the data module through DataLink.udl to the selected engine, once with a working login
 * and once with a wrong password. Each test writes the file before createSysData(), because the
 * connection is made from it there.
 */
#include "stock/testing/StockFixture.h"
#include "DataLinkFile.h"
#include "TfrmDataLink.h"
#include "stock/ProgramEnd.h"
#include "ui/testing/ModalDriver.h"
#include <QDialogButtonBox>
#include <QPushButton>

namespace stock {
namespace {

// A stock program whose DataLink.udl names a database of the selected engine:
// on the server "Provider=PostgreSQL" with server, database and login.
class ServerDataLink : public testing::StockFixture {};

TEST_F(ServerDataLink, ConnectsToTheDatabaseTheFileNames)
{
    // A second connection to the same database, so the counter is read independently of SysData.
    db::Connection check;
    database->open(check);
    // COALESCE turns the sum of an empty table into 0, so before + 1 also holds for the first
    // number taken.
    const QString taken = "SELECT COALESCE(SUM(LiuShuiXL), 0) FROM SR_Sys_SerialNo";
    const qlonglong before = check.scalar(taken).toLongLong();
    writeDataLinkFile(dataLinkPath(), dataLinkText());
    createSysData();
    EXPECT_EQ(boxes.count(), 0);
    ASSERT_TRUE(SysData->Connection->isOpen());
    EXPECT_EQ(SysData->Connection->databaseFile().isEmpty(), database->onServer());

    QString number, error;
    SysData->GetSerialNo(5, 1, number, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(number.size(), 13);
    // The number was taken in the database the file names.
    EXPECT_EQ(check.scalar(taken).toLongLong(), before + 1);
    EXPECT_TRUE(SysData->ServerDateTime().isValid());
}

TEST_F(ServerDataLink, WrongLoginOpensTheDialogAndEndsTheProgramOnCancel)
{
    if (!database->onServer())
        GTEST_SKIP() << "The embedded database has no login.";
    writeDataLinkFile(dataLinkPath(), dataLinkText("not-the-password"));
    // Kept to show that a cancelled dialog leaves the file as it was.
    const QByteArray before = fileBytes(dataLinkPath());
    bool dialogShown = false;
    // Registered before createSysData(), which does not return while the modal dialog is open.
    ui::testing::onNextModal<TfrmDataLink>([&](TfrmDataLink *dialog) {
        dialogShown = true;
        dialog->buttons->button(QDialogButtonBox::Cancel)->click();
    });
    try {
        createSysData();
        // Reached only if no ProgramEnd was thrown. Cancel ends the program through that exception
        // with exit code 0.
        FAIL() << "the program went on";
    } catch (const ProgramEnd &end) {
        EXPECT_EQ(end.exitCode, 0);
    }
    EXPECT_TRUE(dialogShown);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "数据库无法连接，程序终止：数据库服务器拒绝了该用户名或密码，请检查后重新输入。");
    EXPECT_EQ(fileBytes(dataLinkPath()), before);
}

} // namespace
} // namespace stock
