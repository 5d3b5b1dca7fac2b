/*
 * Owns the database connection of the stock programs and the shared datasets and procedure object
 * that run on it. The constructor connects through the data-link file, falling back to the
 * connection dialog until a connection succeeds or the user gives up, which ends the program by a
 * ProgramEnd exception. The query helpers close and refill a dataset on each use, so a result read
 * from Query lasts only until the next helper that uses it.
 */
#include "stock/SysDataModule.h"
#include "patronvault/BusinessDay.h"
#include "ConnectionFailureText.h"
#include "DataLinkConnection.h"
#include "DataLinkCredentials.h"
#include "DataLinkFile.h"
#include "TfrmDataLink.h"
#include "stock/ProgramEnd.h"
#include "stock/ShareUnit.h"
#include "db/DbError.h"
#include "ui/Application.h"
#include <QApplication>
#include <QComboBox>
#include <stdexcept>

namespace stock {

TSysDataModule *SysData = nullptr;

namespace {

// Leaves by exception after the message, so the stack unwinds and destructors on the way run;
// callers need no code for what follows.
[[noreturn]] void endProgram(const QString &text)
{
    AppMessage.ShowInfo(text);
    throw ProgramEnd{0};
}

} // namespace

// An endProgram in here throws out of the constructor, so the destructor does not run and only the
// members built so far are released. The datasets come last because they take the raw pointer of
// the connection.
TSysDataModule::TSysDataModule()
{
    try {
        Connection = std::make_unique<db::Connection>();
    } catch (const std::exception &) {
        endProgram(QStringLiteral("获取数据服务器连接出错！"));
    }
    connectDataLink();
    QString error;
    CheckConnection(error);
    if (!error.isEmpty())
        endProgram(error);
    Query = std::make_unique<db::Dataset>(Connection.get());
    Proc = std::make_unique<db::StoredProc>(Connection.get());
    Query2 = std::make_unique<db::Dataset>(Connection.get());
}

TSysDataModule::~TSysDataModule()
{
    // These three were given the raw pointer of Connection, so they go before it.
    Query2.reset();
    Proc.reset();
    Query.reset();
    Connection.reset();
    if (SysData == this)
        SysData = nullptr;
}

QString TSysDataModule::dataLinkPath() const
{
    return ExePath + kDataLinkFileName;
}

void TSysDataModule::connectDataLink()
{
    const QString path = dataLinkPath();
    try {
        try {
            openDataLink(*Connection, path, ExePath);
            return;
        } catch (const std::exception &) {
            QString failure = connectionFailureText(ui::currentExceptionText());
            // Without a QApplication no dialog can be built; this throw lands in the outer
            // handler, which ends the program with its text.
            if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
                throw std::runtime_error("The connection dialog needs the application object.");
            // The dialog comes back, showing the data link just written (the
            // password stored stays until another is typed), until a
            // connection succeeds or the user gives up.
            for (;;) {
                TfrmDataLink dialog(path, ExePath);
                if (dialog.exec() != QDialog::Accepted)
                    endProgram(QStringLiteral("数据库无法连接，程序终止：") + failure);
                try {
                    // Written before the attempt because openDataLink works from the path. The
                    // file stays after a failed attempt, so the next dialog starts from these
                    // settings.
                    writeDataLinkFile(path, dialog.connectionString());
                    const DataLinkSettings chosen = dialog.settings();
                    // The password is empty for SQLite or when the box was left alone; the stored
                    // login then stays as it is, user name included.
                    if (!dialog.password().isEmpty())
                        storeDataLinkLogin(ExePath, chosen.user, dialog.password());
                } catch (const std::exception &) {
                    endProgram(QStringLiteral("配置失败，请重新配置！"));
                }
                try {
                    openDataLink(*Connection, path, ExePath);
                    return;
                } catch (const std::exception &) {
                    // Replaces the earlier reason, so giving up in the next dialog reports the
                    // latest failure.
                    failure = connectionFailureText(ui::currentExceptionText());
                }
                AppMessage.ShowInfo(QStringLiteral("数据库无法连接：") + failure);
            }
        }
    } catch (const ProgramEnd &) {
        // This handler stands before the general one, so a program end already decided gets no
        // second message.
        throw;
    } catch (const std::exception &) {
        endProgram(QStringLiteral("数据库连接失败：") + ui::currentExceptionText());
    }
}

void TSysDataModule::CheckConnection(QString &ErrorText)
{
    ErrorText.clear();
    if (Connection->isOpen())
        return;
    for (;;) {
        try {
            openDataLink(*Connection, dataLinkPath(), ExePath);
            return;
        } catch (const std::exception &) {
        }
        // 6 is No after mapResult; any other answer tries again, with no limit on the attempts.
        if (AppMessage.Ask(QStringLiteral("数据服务器连接失败，请检查网络连接后重试，是否重新连接？")) == 6) {
            ErrorText = QStringLiteral("数据服务器连接失败，请检查网络后重试！");
            return;
        }
    }
}

int TSysDataModule::RunSQL(db::Dataset &query, const TSelectStatement &statement, bool select)
{
    // The empty predicate makes OpenList replace a filter left from an earlier use of the dataset.
    // The return value is the record count for a select and the result of execSql otherwise.
    if (select)
        return OpenList(query, statement, db::Dataset::RowPredicate());
    query.close();
    query.clearFilter();
    query.clearParams();
    query.setSql(statement.sql);
    query.setParamValues(statement.params);
    return query.execSql();
}

int TSysDataModule::OpenList(db::Dataset &query, const TSelectStatement &statement, db::Dataset::RowPredicate filter)
{
    query.close();
    query.setFilter(std::move(filter));
    query.clearParams();
    query.setSql(statement.sql);
    query.setParamValues(statement.params);
    query.open();
    return query.recordCount();
}

// Runs on the shared Query, so a result a caller still has open there is lost. After a failure the
// combo keeps the all-entry and the rows added so far.
void TSysDataModule::FillCombo(QComboBox *combo, const TSelectStatement &select, const QString &valueField,
                               const QString &textField, bool addAll, const QString &allText, QString &ErrorText)
{
    ErrorText.clear();
    combo->clear();
    if (addAll)
        combo->addItem(allText, QString());
    try {
        RunSQL(*Query, select);
        for (Query->first(); !Query->eof(); Query->next())
            combo->addItem(Query->asString(textField), Query->asString(valueField));
    } catch (const std::exception &) {
        ErrorText = ui::currentExceptionText();
    }
}

void TSysDataModule::GetSerialNo(int category, int mode, QString &SerialNo, QString &ErrorText)
{
    SerialNo.clear();
    ErrorText.clear();
    try {
        Proc->close();
        Proc->setProcedureName(QStringLiteral("sp_SR_GetSerialNo"));
        Proc->setParam(QStringLiteral("@LeiBieBM"), category);
        Proc->setParam(QStringLiteral("@QuZhiLB"), mode);
        Proc->setParam(QStringLiteral("@LiuShuiHM"), QVariant());
        // Starts at -1 because only 0 counts as success. A code of 3 gives the text "3 - "
        // followed by @ErrStr.
        Proc->setParam(QStringLiteral("@ErrCode"), -1);
        Proc->setParam(QStringLiteral("@ErrStr"), QVariant());
        Proc->execProc();
        const int code = Proc->param(QStringLiteral("@ErrCode")).toInt();
        if (code != 0)
            ErrorText = QString::number(code) + QStringLiteral(" - ") + Proc->param(QStringLiteral("@ErrStr")).toString();
        else
            SerialNo = Proc->param(QStringLiteral("@LiuShuiHM")).toString();
    } catch (const db::DbError &e) {
        // A server that undid the caller's transaction for a conflict: the caller runs it again.
        if (e.isRetryable() && Connection->inTransaction())
            throw;
        ErrorText = QStringLiteral("取系统流水序列号出错: ") + e.message();
    } catch (const std::exception &) {
        ErrorText = QStringLiteral("取系统流水序列号出错: ") + ui::currentExceptionText();
    }
}

QDateTime TSysDataModule::ServerDateTime()
{
    return patronvault::databaseNow(*Connection);
}

bool TSysDataModule::AllowNegativeSalesStock()
{
    RunSQL(*Query, QStringLiteral("select CanShuZhi from SR_Sys_Config where CanShuBM = '00005' "));
    // A missing row, a null or a value other than "1" all mean not allowed; a failing query throws
    // to the caller.
    const bool allowed = !Query->eof() && !Query->isNull(QStringLiteral("CanShuZhi"))
                         && Query->asString(QStringLiteral("CanShuZhi")) == QLatin1String("1");
    Query->close();
    return allowed;
}

// No selection and the all-entry of FillCombo both give an empty string, so callers cannot tell
// them apart.
QString comboValue(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? QString() : combo->currentData().toString();
}

// Compares the item data, not the visible text. The first match wins, and without a match the
// current selection stays.
bool selectComboValue(QComboBox *combo, const QString &value)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toString() == value) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

} // namespace stock
