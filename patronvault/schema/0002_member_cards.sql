-- Member cards: card classes, count-card packages, cards, members, recharge
-- records, the text-message queue and the card views.

-- 会员卡类型: '储值卡', '计次卡', '折扣卡', '积分卡', '限时卡'. 服务代码 names the
-- service item (菜品代码) that a '计次卡' or '限时卡' pays for.
CREATE TABLE T_会员卡分类 (
    类别代码 VARCHAR(2) NOT NULL PRIMARY KEY,
    类别名称 TEXT DEFAULT '',
    会员卡类型 TEXT DEFAULT '储值卡',
    有效天数 INTEGER DEFAULT 30,
    启用允许打折 INTEGER DEFAULT 0,
    折扣率 INTEGER DEFAULT 100,
    服务代码 VARCHAR(4),
    面值金额 DOUBLE PRECISION DEFAULT 0,
    最大透支金额 DOUBLE PRECISION DEFAULT 0,
    启用免房台费 INTEGER DEFAULT 0,
    启用免节目费 INTEGER DEFAULT 0,
    启用免服务费 INTEGER DEFAULT 0,
    启用免最低消费 INTEGER DEFAULT 0
);

-- Count-card packages: 服务代码 holds the card class code (类别代码);
-- 次数 uses are sold for 金额.
CREATE TABLE T_服务计次充值库 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    服务代码 VARCHAR(4) NOT NULL,
    次数 INTEGER DEFAULT 0,
    金额 DOUBLE PRECISION DEFAULT 0
);
CREATE INDEX IX_服务计次充值库_服务代码 ON T_服务计次充值库 (服务代码);

-- Member cards. 状态代码: 0 正常卡, 1 冻结卡, 2 挂失卡, 3 注销卡. 余额 counts the
-- remaining uses of a '计次卡'. cardserial: the card's 32-bit serial, unsigned.
CREATE TABLE T_会员卡信息 (
    会员卡编号 VARCHAR(6) NOT NULL PRIMARY KEY,
    类别代码 VARCHAR(2),
    类别名称 TEXT,
    密码 TEXT DEFAULT '',
    面值金额 DOUBLE PRECISION DEFAULT 0,
    实收金额 DOUBLE PRECISION DEFAULT 0,
    发卡日期 VARCHAR(10),
    截止日期 VARCHAR(10),
    累计消费金额 DOUBLE PRECISION DEFAULT 0,
    余额 DOUBLE PRECISION DEFAULT 0,
    核对人姓名 TEXT,
    核对日期 VARCHAR(10),
    启用免房台费 INTEGER DEFAULT 0,
    启用免节目费 INTEGER DEFAULT 0,
    启用免服务费 INTEGER DEFAULT 0,
    启用免最低消费 INTEGER DEFAULT 0,
    启用允许打折 INTEGER DEFAULT 0,
    最大透支金额 DOUBLE PRECISION DEFAULT 0,
    折扣率 INTEGER DEFAULT 100,
    状态代码 INTEGER NOT NULL DEFAULT 0,
    状态描述 TEXT,
    制卡次数 INTEGER DEFAULT 0,
    积分 INTEGER DEFAULT 0,
    当日消费限制 DOUBLE PRECISION DEFAULT 0,
    cardserial BIGINT
);
CREATE INDEX IX_会员卡信息_类别代码 ON T_会员卡信息 (类别代码);

-- Members, one row per card.
CREATE TABLE T_会员档案 (
    会员卡编号 VARCHAR(6) NOT NULL PRIMARY KEY,
    姓名 TEXT,
    性别 TEXT,
    称谓 TEXT,
    出生日期 VARCHAR(10),
    证件号码 TEXT,
    城市 TEXT,
    手机 TEXT,
    家庭电话 TEXT,
    家庭传真 TEXT,
    家庭地址 TEXT,
    工作单位 TEXT,
    职务 TEXT,
    单位地址 TEXT,
    单位电话 TEXT,
    单位传真 TEXT,
    备注 TEXT,
    身高 TEXT,
    入会三围 TEXT,
    当前三围 TEXT,
    入会肤色 TEXT,
    当前肤色 TEXT
);

-- Recharges, one row per usp_MC_PlusMoney call. 查询日期 is the business
-- date the recharge was booked on (the open business day at that moment);
-- the card report views split current and closed days by it.
CREATE TABLE T_会员卡充值记录明细 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    会员卡编号 VARCHAR(6) NOT NULL,
    日期 VARCHAR(19) NOT NULL,
    充值金额 DOUBLE PRECISION DEFAULT 0,
    增值金额 DOUBLE PRECISION DEFAULT 0,
    存前金额 DOUBLE PRECISION DEFAULT 0,
    存后金额 DOUBLE PRECISION DEFAULT 0,
    实收金额 DOUBLE PRECISION DEFAULT 0,
    操作员姓名 TEXT,
    查询日期 VARCHAR(10) NOT NULL
);
CREATE INDEX IX_会员卡充值记录明细_会员卡编号 ON T_会员卡充值记录明细 (会员卡编号, 日期);
CREATE INDEX IX_会员卡充值记录明细_查询日期 ON T_会员卡充值记录明细 (查询日期);

-- Promotional text messages waiting for the outside text-message platform.
-- send_type: 0 immediate, 1 scheduled (send_at). state: 0 waiting, 1 sent,
-- 2 failed; the platform sets state, sent_at and error_text.
CREATE TABLE sms_queue (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    queued_at VARCHAR(19) NOT NULL,
    send_type INTEGER NOT NULL DEFAULT 0,
    send_at VARCHAR(19),
    card_no VARCHAR(6),
    mobile TEXT NOT NULL,
    message TEXT NOT NULL,
    state INTEGER NOT NULL DEFAULT 0,
    sent_at VARCHAR(19),
    error_text TEXT
);
CREATE INDEX IX_sms_queue_state ON sms_queue (state, send_at);

-- Cards joined with their members (a card without a member row is listed too).
CREATE VIEW V_会员卡综合信息 AS
SELECT c.会员卡编号, c.类别代码, c.类别名称, c.状态代码, c.发卡日期,
       m.姓名, m.性别, m.职务, m.手机, m.出生日期,
       c.余额, c.累计消费金额, c.积分, c.核对日期, c.核对人姓名, m.备注
FROM T_会员卡信息 c
LEFT JOIN T_会员档案 m ON m.会员卡编号 = c.会员卡编号;

-- Card payments of the open business day.
CREATE VIEW V_当日会员卡消费记录 AS
SELECT b.会员卡编号, b.结算时间, p.帐单号, p.付款金额, b.收银员姓名
FROM T_帐单付款方式明细 p
JOIN T_帐单库 b ON b.帐单号 = p.帐单号
WHERE p.付款方式名称 = '会员卡';

-- Card payments of closed business days.
CREATE VIEW V_历史会员卡消费记录 AS
SELECT b.会员卡编号, b.结算时间, p.帐单号, p.付款金额, b.收银员姓名, p.查询日期
FROM T_历史帐单付款方式明细 p
JOIN T_历史帐单库 b ON b.帐单号 = p.帐单号
WHERE p.付款方式名称 = '会员卡';

-- Card movements of the open business day: recharges (余额 = balance after
-- the recharge) and card payments (余额 = the card's balance now).
CREATE VIEW V_当日会员卡充值消费报表 AS
SELECT c.类别名称, r.会员卡编号, r.存后金额 AS 余额, c.累计消费金额,
       r.充值金额, 0 AS 消费金额, r.日期 AS 充值时间, m.姓名, r.操作员姓名,
       '' AS 房台名称, r.实收金额
FROM T_会员卡充值记录明细 r
LEFT JOIN T_会员卡信息 c ON c.会员卡编号 = r.会员卡编号
LEFT JOIN T_会员档案 m ON m.会员卡编号 = r.会员卡编号
WHERE r.查询日期 >= (SELECT work_date FROM business_day WHERE id = 1)
UNION ALL
SELECT c.类别名称, b.会员卡编号, c.余额, c.累计消费金额,
       0, p.付款金额, NULL, m.姓名, b.收银员姓名,
       '', 0
FROM T_帐单付款方式明细 p
JOIN T_帐单库 b ON b.帐单号 = p.帐单号
LEFT JOIN T_会员卡信息 c ON c.会员卡编号 = b.会员卡编号
LEFT JOIN T_会员档案 m ON m.会员卡编号 = b.会员卡编号
WHERE p.付款方式名称 = '会员卡';

-- Card movements of closed business days, with their business date.
CREATE VIEW V_历史会员卡充值消费报表 AS
SELECT c.类别名称, r.会员卡编号, r.存后金额 AS 余额, c.累计消费金额,
       r.充值金额, 0 AS 消费金额, r.日期 AS 充值时间, m.姓名, r.操作员姓名,
       '' AS 房台名称, r.实收金额, r.查询日期
FROM T_会员卡充值记录明细 r
LEFT JOIN T_会员卡信息 c ON c.会员卡编号 = r.会员卡编号
LEFT JOIN T_会员档案 m ON m.会员卡编号 = r.会员卡编号
WHERE r.查询日期 < (SELECT work_date FROM business_day WHERE id = 1)
UNION ALL
SELECT c.类别名称, b.会员卡编号, c.余额, c.累计消费金额,
       0, p.付款金额, NULL, m.姓名, b.收银员姓名,
       '', 0, p.查询日期
FROM T_历史帐单付款方式明细 p
JOIN T_历史帐单库 b ON b.帐单号 = p.帐单号
LEFT JOIN T_会员卡信息 c ON c.会员卡编号 = b.会员卡编号
LEFT JOIN T_会员档案 m ON m.会员卡编号 = b.会员卡编号
WHERE p.付款方式名称 = '会员卡';
