#pragma once
#include "TDMod.h"
#include "ui/testing/RecordingDialogs.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A fresh front desk folder per test: etc/ settings and data/Patronvault.sqlite with
// the system operator and the operators the test adds; DMod points at a data module on it.
class FrontDeskFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString baseDir() const { return m_dir.path(); }
    // Adds an operator with the given password, enabled state and rights (all or none).
    void addOperator(const QString &code, const QString &name, const QString &password,
                     bool enabled = true, bool allRights = false);
    // Runs a statement on a separate connection to the test database.
    void exec(const QString &sql, const QVariantList &params = {});
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // Creates DMod on the folder and opens its connection.
    TDMod &openDataModule();

    ui::testing::RecordingDialogs boxes;
    std::unique_ptr<TDMod> dm;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> m_conn;
};
