/*
 * Prepares the database and data modules that the administration form tests run on, and gives them
 * short helpers to insert rows, read single columns back and list the boxes shown. SetUp() opens
 * the first data module; a second one is made only when a test calls other().
 */
#include "AdminFormFixture.h"
#include "patronvault/Operators.h"

namespace tillora {

void AdminFormFixture::SetUp()
{
    FrontDeskFixture::SetUp();
    // A skip or fatal failure in the base SetUp() only returns from that function, so it must be
    // tested here before the data module is opened.
    if (IsSkipped() || HasFatalFailure())
        return;
    openDataModule();
    TDModTestAccess::setOperator(*dm, patronvault::kSystemOperatorCode, patronvault::kSystemOperatorName);
}

void AdminFormFixture::TearDown()
{
    // The second module must go before the base class tears down what it was created from.
    m_other.reset();
    FrontDeskFixture::TearDown();
}

QStringList AdminFormFixture::boxTexts() const
{
    QStringList texts;
    for (const ui::BoxRequest &box : boxes.boxes())
        texts << box.caption + "|" + box.text;
    return texts;
}

TDMod &AdminFormFixture::other()
{
    // Created and connected once; later calls in the same test get the same module.
    if (!m_other) {
        m_other = newDataModule();
        EXPECT_TRUE(m_other->OpenConnection());
        TDModTestAccess::setOperator(*m_other, patronvault::kSystemOperatorCode, patronvault::kSystemOperatorName);
    }
    return *m_other;
}

void AdminFormFixture::addCategory(const QString &code, const QString &name, const QString &classCode)
{
    exec("insert into T_菜类库 (菜类代码, 菜类名称, 菜类统计代码, 启用允许打折, 菜类描述) values (?, ?, ?, 0, '')",
         {code, name, classCode});
}

void AdminFormFixture::addItem(const QString &code, const QString &name, double price1)
{
    // The category is the first two characters of the code, and prices 2 and 3 are multiples of
    // the first: code "0101" with price 2 gives category "01" and prices 2, 4 and 6.
    exec("insert into T_菜品库 (菜品代码, 菜品名称, 拼音, 菜类代码, 单位, 单价1, 单价2, 单价3, 启用允许打折, "
         "启用允许赠送, 启用状态) values (?, ?, '', ?, '瓶', ?, ?, ?, 1, 1, 1)",
         {code, name, code.left(2), amount(price1), amount(price1 * 2), amount(price1 * 3)});
}

QVariant AdminFormFixture::column(const QString &table, const QString &keyColumn, const QString &key,
                                  const QString &column)
{
    // Table and column names cannot be bound as SQL parameters, so they are put into the text; the
    // key is bound.
    return scalar(QString("select %1 from %2 where %3 = ?").arg(column, table, keyColumn), {key});
}

} // namespace tillora
