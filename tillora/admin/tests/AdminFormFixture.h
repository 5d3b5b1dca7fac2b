#pragma once
#include "FrontDeskFixture.h"
#include "Typing.h"
#include <QString>
#include <memory>

namespace tillora {

using testing::retype;
using testing::typeText;

// A front desk database with the data module logged on as the system
// operator 000000, for the administration forms. other() is a second
// workstation on the same database.
class AdminFormFixture : public FrontDeskFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The boxes shown, as "caption|text".
    QStringList boxTexts() const;

    TDMod &other();
    void addCategory(const QString &code, const QString &name, const QString &classCode = "01");
    void addItem(const QString &code, const QString &name, double price1 = 1);
    QVariant column(const QString &table, const QString &keyColumn, const QString &key, const QString &column);

private:
    std::unique_ptr<TDMod> m_other;
};

} // namespace tillora
