#include "FrontDeskFixture.h"
#include "patronvault/Database.h"
#include "patronvault/Operators.h"
#include "patronvault/Password.h"
#include <QDir>

namespace tillora {

void FrontDeskFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    QDir(m_dir.path()).mkpath("data");
    m_conn = std::make_unique<db::Connection>();
    m_conn->setConnectionString("Data Source=" + m_dir.filePath("data/Patronvault.sqlite"));
    m_conn->open();
    patronvault::prepareDatabase(*m_conn);
    if (scalar("select count(*) from T_收银员 where 员工代码 = '000000'").toInt() == 0)
        addOperator("000000", "系统管理员", "0000", true, true);
}

void FrontDeskFixture::TearDown()
{
    dm.reset();
    m_conn.reset();
}

void FrontDeskFixture::addOperator(const QString &code, const QString &name, const QString &password,
                                   bool enabled, bool allRights)
{
    QStringList columns{"员工代码", "员工姓名", "密码", "启用状态"};
    QVariantList values{code, name, patronvault::hashPassword(password), enabled ? 1 : 0};
    for (const QString &column : patronvault::operatorRightsColumns()) {
        columns << column;
        values << (allRights ? 1 : 0);
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << "?";
    exec(QString("insert into T_收银员 (%1) values (%2)").arg(columns.join(','), marks.join(',')), values);
}

void FrontDeskFixture::exec(const QString &sql, const QVariantList &params)
{
    m_conn->execute(sql, params);
}

QVariant FrontDeskFixture::scalar(const QString &sql, const QVariantList &params)
{
    return m_conn->scalar(sql, params);
}

TDMod &FrontDeskFixture::openDataModule()
{
    dm = std::make_unique<TDMod>(m_dir.path());
    DMod = dm.get();
    EXPECT_TRUE(dm->OpenConnection());
    return *dm;
}

} // namespace tillora
