#pragma once
#include "db/testing/TestDatabase.h"
#include <QString>
#include <memory>

// Test databases that start at the latest schema on the selected engine.
namespace patronvault::testing {

// The server template holding the latest schema, named by the schema files'
// content so that a changed schema gets a template of its own.
QString schemaTemplateName();

// A fresh test database: on the server a copy of the schema template (built
// once per run by the first test that asks); on the embedded engine the empty
// file folder/fileName, which patronvault::migrate or prepareDatabase fills.
// Throws db::DbError.
std::unique_ptr<db::testing::TestDatabase> createSchemaDatabase(const QString &folder,
                                                                const QString &fileName = QStringLiteral("test.sqlite"));

} // namespace patronvault::testing
