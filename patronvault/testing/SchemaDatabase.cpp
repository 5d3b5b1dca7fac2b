/*
 * Creates test databases, copying a server template already migrated to the latest schema where a
 * server is selected, and otherwise starting without one.
 */
#include "patronvault/testing/SchemaDatabase.h"
#include "patronvault/Schema.h"
#include <QCryptographicHash>

namespace patronvault::testing {

QString schemaTemplateName()
{
    // Names, common SQL and engine-specific SQL all enter the hash, so a change in any of them
    // gives a new template name.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const SchemaFile &f : schemaFiles()) {
        hash.addData(f.name.toUtf8());
        hash.addData(f.sql.toUtf8());
        for (auto it = f.engineSql.cbegin(); it != f.engineSql.cend(); ++it)
            hash.addData((it.key() + it.value()).toUtf8());
    }
    return QStringLiteral("tillora_schema_") + QString::fromLatin1(hash.result().toHex().left(16));
}

std::unique_ptr<db::testing::TestDatabase> createSchemaDatabase(const QString &folder, const QString &fileName)
{
    // The embedded engine gets an empty template name, and the caller has to migrate the database.
    if (!db::testing::serverSelected())
        return std::make_unique<db::testing::TestDatabase>(folder, QString(), fileName);
    const QString name = schemaTemplateName();
    db::testing::ensureServerTemplate(name, [](db::Connection &c) { migrate(c); });
    return std::make_unique<db::testing::TestDatabase>(folder, name, fileName);
}

} // namespace patronvault::testing
