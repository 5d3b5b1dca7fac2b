/*
 * Fills a database with a small demo venue: parameters, a cashier, a catalogue with stock, and
 * member cards. The constant tables hold the rows, and the insert functions turn their C strings
 * and doubles into bound values. The tables refer to each other by code: an item to its category,
 * a card class to a service item, a card to its class. insertDemoData runs all steps in one
 * transaction, with the caller's date as the day of issue. Changing a code in one table therefore
 * means changing it in those that refer to it.
 */
#include "patronvault/DemoData.h"
#include "patronvault/Operators.h"
#include "patronvault/StockQuantity.h"
#include "StockDemoData.h"
#include "db/Connection.h"
#include "money/Money.h"

namespace patronvault {

namespace {

// One row of T_菜类库. The discount member is a 0 or 1 flag that allows discounts, not a rate.
struct Category {
    const char *code;
    const char *name;
    const char *statisticClass;
    int discount;
    const char *description;
};

// One row of T_菜品库 and, where stock is set, one of SR_Store. The first two digits of the code name
// the category, so no separate member holds it. Both discount and gift are 0 or 1 flags, and cost
// fills two columns, 成本 and 成本价.
struct Item {
    const char *code;
    const char *name;
    const char *pinyin;
    const char *unit;
    double price1, price2, price3, memberPrice, commission, cost;
    int discount, gift;
    // Kept as text because stockQuantityFromText converts it.
    const char *stock; // stock in the front desk's warehouse; nullptr for services
};

// One row of T_会员卡分类, from which a card also takes its class name and its term in days.
struct CardClass {
    const char *code;
    const char *name;
    const char *kind;
    int days;
    int discount;
    // Percent of the price that is paid: 80 for the 八折卡, 100 for no reduction.
    int rate;
    // Code of an item in kItems, such as "0501" for the card that counts foot baths.
    const char *service; // nullptr: none
    // Money for the stored value card, but a number of uses for the count card: 500 against 10.
    double faceValue;
};

// One card and its holder, spread over T_会员卡信息 and T_会员档案. The balance is in the same unit as the
// face value, so the count card holds 10 uses for which 800 was paid.
struct Card {
    const char *number;
    const char *classCode;
    double faceValue, paid, balance;
    // Repeats the flag and rate of the card's class; insertCards writes these values and does not
    // look at those of the class.
    int discount, rate;
    const char *member, *sex, *title, *birthday, *mobile, *city;
};

// Holds a code for each two-digit prefix used in kItems.
const Category kCategories[] = {
    {"01", "啤酒", "02", 1, "瓶装啤酒"},
    {"02", "饮料", "02", 1, "软饮料"},
    {"03", "香烟", "02", 0, "香烟不参与打折"},
    {"04", "果盘小吃", "01", 1, "现做果盘与小吃"},
    {"05", "休闲服务", "01", 1, "按次计费的服务"},
};

const Item kItems[] = {
    {"0101", "青岛啤酒", "QDPJ", "瓶", 15, 18, 20, 12, 0, 6, 1, 1, "120"},
    {"0102", "百威啤酒", "BWPJ", "瓶", 20, 25, 28, 18, 0, 9, 1, 1, "96"},
    {"0103", "雪花啤酒", "XHPJ", "瓶", 10, 12, 15, 8, 0, 4, 1, 1, "200"},
    {"0201", "可口可乐", "KKKL", "瓶", 8, 10, 12, 6, 0, 2.5, 1, 1, "150"},
    {"0202", "矿泉水", "KQS", "瓶", 5, 6, 8, 4, 0, 1, 1, 1, "300"},
    {"0203", "红牛", "HN", "瓶", 12, 15, 18, 10, 0, 4, 1, 1, "80"},
    {"0301", "中华香烟", "ZHXY", "盒", 60, 65, 70, 58, 0, 45, 0, 0, "50"},
    {"0302", "玉溪香烟", "YXXY", "盒", 25, 28, 30, 23, 0, 18, 0, 0, "5"},
    {"0401", "水果拼盘", "SGPP", "个", 38, 48, 58, 30, 5, 15, 1, 1, nullptr},
    {"0402", "爆米花", "BMH", "个", 15, 18, 20, 12, 0, 3, 1, 1, nullptr},
    {"0501", "足浴", "ZY", "次", 88, 98, 108, 68, 20, 0, 1, 0, nullptr},
    {"0502", "按摩", "AM", "次", 128, 138, 158, 98, 30, 0, 1, 0, nullptr},
    {"0503", "桑拿", "SN", "次", 68, 78, 88, 58, 10, 0, 1, 0, nullptr},
};

// Each class code appears once, which lets insertCards find a class by its code alone.
const CardClass kCardClasses[] = {
    {"01", "金卡", "储值卡", 365, 1, 90, nullptr, 500},
    {"02", "足浴计次卡", "计次卡", 180, 0, 100, "0501", 10},
    {"03", "八折卡", "折扣卡", 365, 1, 80, nullptr, 0},
    {"04", "积分卡", "积分卡", 365, 0, 100, nullptr, 0},
    {"05", "按摩月卡", "限时卡", 30, 0, 100, "0502", 0},
};

const Card kCards[] = {
    {"100001", "01", 500, 500, 500, 1, 90, "张伟", "男", "先生", "1985-06-12", "13800000001", "上海"},
    {"100002", "02", 10, 800, 10, 0, 100, "李娜", "女", "女士", "1990-03-08", "13800000002", "杭州"},
    {"100003", "03", 0, 0, 0, 1, 80, "王强", "男", "总经理", "1978-11-23", "13800000003", "南京"},
};

QString text(const char *s)
{
    return QString::fromUtf8(s);
}

// A null pointer becomes an invalid QVariant and not an empty string, which keeps "no service"
// apart from a service code.
QVariant optionalText(const char *s)
{
    return s ? QVariant(text(s)) : QVariant();
}

// A demo amount as a money column stores it.
QVariant amount(double value)
{
    return money::Money::fromDouble(value).toVariant();
}

// The demo venue's parameters, over the row every database starts with.
void insertParameters(db::Connection &conn)
{
    // An UPDATE without WHERE: it adds no row, so the parameter row has to exist beforehand.
    conn.execute(QStringLiteral(
        "UPDATE T_经营参数 SET 单位名称 = ?, 地址 = ?, 电话 = ?, 主标题 = ?, 副标题 = ?, 脚注 = ?, "
        "启用应收与实收差额限制 = 1, 实收与应收差额限制金额 = 5, 启用收银打印收款小票 = 0, 启用充值打印收款小票 = 0, "
        "启用打印存根联 = 0, 启用打印充值存根联 = 0, 启用会员卡读写器 = 0, 会员卡读写器类型 = 0, 端口号 = 1, "
        "波特率 = '9600', 充值多少取得一积分 = 1000, 消费多少取得一积分 = 100, 本单位最低折扣率 = 80, 启用仓库 = 1, "
        "商品执行单价 = '单价1', 启用短信平台 = 0"),
        {QStringLiteral("星光演示酒吧"), QStringLiteral("演示市中山路88号"), QStringLiteral("021-00000000"),
         QStringLiteral("星光演示酒吧"), QStringLiteral("消费小票"), QStringLiteral("谢谢惠顾，欢迎再次光临")});
}

// Writes the categories ahead of the items that name them.
void insertCatalogue(db::Connection &conn)
{
    for (const Category &c : kCategories)
        conn.execute(QStringLiteral("INSERT INTO T_菜类库 (菜类代码, 菜类名称, 菜类统计代码, 启用允许打折, 菜类描述) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {text(c.code), text(c.name), text(c.statisticClass), c.discount, text(c.description)});
    for (const Item &i : kItems) {
        // Also supplies the category: the left two characters of "0101" give "01".
        const QString code = text(i.code);
        conn.execute(QStringLiteral(
            "INSERT INTO T_菜品库 (菜品代码, 菜品名称, 拼音, 菜类代码, 单位, 单价1, 单价2, 单价3, 会员单价, "
            "提成金额, 成本, 成本价, 启用允许打折, 启用允许赠送, 启用状态) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
            {code, text(i.name), text(i.pinyin), code.left(2), text(i.unit), amount(i.price1), amount(i.price2),
             amount(i.price3), amount(i.memberPrice), amount(i.commission), amount(i.cost), amount(i.cost),
             i.discount, i.gift});
        // Services have no stock row at all, which differs from a row with quantity zero.
        if (i.stock)
            conn.execute(QStringLiteral("INSERT INTO SR_Store (KuFangBM, ShangPinBM, KuCunShu) VALUES (?, ?, ?)"),
                         {kFrontDeskWarehouse, code, stockQuantityFromText(text(i.stock))});
    }
}

// Writes classes, packages and then cards, with the issue and expiry dates worked out from today.
void insertCards(db::Connection &conn, const QDate &today)
{
    for (const CardClass &c : kCardClasses)
        conn.execute(QStringLiteral(
            "INSERT INTO T_会员卡分类 (类别代码, 类别名称, 会员卡类型, 有效天数, 启用允许打折, 折扣率, 服务代码, "
            "面值金额, 最大透支金额, 启用免房台费, 启用免节目费, 启用免服务费, 启用免最低消费) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0)"),
            {text(c.code), text(c.name), text(c.kind), c.days, c.discount, c.rate,
             optionalText(c.service), amount(c.faceValue)});

    // Count-card packages of the count card class "02".
    const int packages[][2] = {{10, 800}, {20, 1500}};
    // The service code column takes the card class code "02" here, not an item code. The pair {10,
    // 800} means ten uses for 800, the same terms as the demo count card.
    for (const auto &p : packages)
        conn.execute(QStringLiteral("INSERT INTO T_服务计次充值库 (服务代码, 次数, 金额) VALUES ('02', ?, ?)"),
                     {p[0], money::Money::fromWhole(p[1]).toVariant()});

    const QString issued = today.toString(QStringLiteral("yyyy-MM-dd"));
    for (const Card &c : kCards) {
        const CardClass *cls = nullptr;
        for (const CardClass &k : kCardClasses) {
            // Compares the text, since == would compare pointers. Every classCode in kCards must
            // have its match in kCardClasses, because cls is used below without a null test.
            if (qstrcmp(k.code, c.classCode) == 0)
                cls = &k;
        }
        // The expiry date is the issue date plus the days of the class: a count card (180 days)
        // issued on 2024-01-01 runs to 2024-06-29. The person named as having checked the card is
        // the demo cashier.
        conn.execute(QStringLiteral(
            "INSERT INTO T_会员卡信息 (会员卡编号, 类别代码, 类别名称, 密码, 面值金额, 实收金额, 发卡日期, 截止日期, "
            "累计消费金额, 余额, 核对人姓名, 核对日期, 启用免房台费, 启用免节目费, 启用免服务费, 启用免最低消费, "
            "启用允许打折, 最大透支金额, 折扣率, 状态代码, 状态描述, 制卡次数, 积分, 当日消费限制) "
            "VALUES (?, ?, ?, '', ?, ?, ?, ?, 0, ?, ?, ?, 0, 0, 0, 0, ?, 0, ?, 0, '', 0, 1, ?)"),
            {text(c.number), text(c.classCode), text(cls->name), amount(c.faceValue), amount(c.paid), issued,
             today.addDays(cls->days).toString(QStringLiteral("yyyy-MM-dd")), amount(c.balance),
             kDemoCashierName, issued, c.discount, c.rate, money::Money::fromWhole(999999).toVariant()});
        // The holder's row shares the card number with the row above, which ties the two together.
        // Details the demo does not supply are stored as empty strings.
        conn.execute(QStringLiteral(
            "INSERT INTO T_会员档案 (会员卡编号, 姓名, 性别, 称谓, 出生日期, 证件号码, 城市, 手机, 家庭电话, "
            "家庭传真, 家庭地址, 工作单位, 职务, 单位地址, 单位电话, 单位传真, 备注) "
            "VALUES (?, ?, ?, ?, ?, '', ?, ?, '', '', '', '', '', '', '', '', '')"),
            {text(c.number), text(c.member), text(c.sex), text(c.title), text(c.birthday), text(c.city),
             text(c.mobile)});
    }
}

} // namespace

// Looks for no earlier demo rows before it inserts. The cashier's password comes from the caller
// and is not part of the demo tables.
void insertDemoData(db::Connection &conn, const QString &cashierPassword, const QDate &today)
{
    // One transaction for all steps, so that a failure part way does not leave a venue with, say,
    // items but no cards.
    db::inTransaction(conn, [&] {
        insertParameters(conn);
        addOperator(conn, kDemoCashierCode, kDemoCashierName, cashierPassword, true);
        insertCatalogue(conn);
        insertStockDemoData(conn, today);
        insertCards(conn, today);
    });
}

} // namespace patronvault
