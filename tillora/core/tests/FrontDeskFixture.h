#pragma once
#include "TDMod.h"
#include "TDModTestAccess.h"
#include "money/Money.h"
#include "db/testing/TestDatabase.h"
#include "ui/testing/RecordingDialogs.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace tillora {

// An amount as a money column stores it, for statement parameters: 15.5 -> 155000.
inline QVariant amount(double units)
{
    return money::Money::fromDouble(units).toVariant();
}

// A stored money column as a number in units, for comparing rows: 155000 -> 15.5.
inline QVariant units(const QVariant &stored)
{
    const std::optional<money::Money> m = money::Money::fromStoredVariant(stored);
    return m ? QVariant(m->toDouble()) : QVariant();
}

// A fresh front desk folder per test with a database of its own on the selected
// engine (db::testing::TestDatabase): data/Patronvault.sqlite, or a database on
// the test server that etc/DBConnSrv.ini and etc/Credentials.ini name. It holds
// the system operator and the operators the test adds; DMod points at a data
// module on it.
class FrontDeskFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString baseDir() const { return m_dir.path(); }
    // Adds an operator with the given password, enabled state and rights (all or none).
    void addOperator(const QString &code, const QString &name, const QString &password,
                     bool enabled = true, bool allRights = false);
    // Runs a statement on a separate connection to the test database, opened
    // again after disconnect().
    void exec(const QString &sql, const QVariantList &params = {});
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // The first column of every row, as text.
    QStringList texts(const QString &sql, const QVariantList &params = {});
    // Closes the separate connection, as the other programs on the database
    // are closed before a restore.
    void disconnect();
    // The engine's own check of the test database (db::testing::databaseIntact).
    bool integrityOk();
    // A data module on the folder and the test's database, not yet connected.
    std::unique_ptr<TDMod> newDataModule() const;
    // Creates DMod on the folder and opens its connection.
    TDMod &openDataModule();

    // From here on the platform's real boxes (modal, with their own event loop)
    // instead of the recording double: answer them with answerRealBox.
    static void useRealBoxes();
    // A real box seen when it opens: its text, the answer its default button
    // gives, and the answer given.
    struct RealBox {
        QString text;
        ui::Answer defaultAnswer = ui::Answer::Cancel;
    };
    // Answers the next real message box from inside its event loop with a key
    // press (Enter: its default button) or a click (Qt::Key_Y, Qt::Key_N: that
    // button), adding it to seen.
    static void answerRealBox(QList<RealBox> &seen, int key);

    ui::testing::RecordingDialogs boxes;
    std::unique_ptr<TDMod> dm;

private:
    void writeServerSettings();
    db::Connection &connection();

    QTemporaryDir m_dir;
    std::unique_ptr<db::testing::TestDatabase> m_database;
    std::unique_ptr<db::Connection> m_conn;
};

} // namespace tillora
