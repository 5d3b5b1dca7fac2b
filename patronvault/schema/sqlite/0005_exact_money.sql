-- Exact money: every front desk money column moves from binary floating
-- point to whole ten-thousandths (12.5 is stored as 125000), as the stock
-- tables keep their decimals. Each REAL value is rounded once to four
-- decimals. SQLite cannot change a column's type, so each table is rebuilt
-- under a new name, filled, and renamed; AUTOINCREMENT counters carry over,
-- so no ID is handed out twice. The views over these tables are dropped first
-- and created again unchanged (sums of whole numbers are exact).

DROP VIEW V_消费明细统计;
DROP VIEW V_历史消费明细统计;
DROP VIEW V_会员卡综合信息;
DROP VIEW V_当日会员卡消费记录;
DROP VIEW V_历史会员卡消费记录;
DROP VIEW V_当日会员卡充值消费报表;
DROP VIEW V_历史会员卡充值消费报表;

CREATE TABLE T_菜品库_exact (
    菜品代码 VARCHAR(4) NOT NULL PRIMARY KEY,
    菜品名称 TEXT DEFAULT '',
    拼音 TEXT DEFAULT '',
    菜类代码 VARCHAR(2) NOT NULL,
    单位 TEXT DEFAULT '',
    单价1 BIGINT CHECK (单价1 = CAST(单价1 AS BIGINT)),
    单价2 BIGINT CHECK (单价2 = CAST(单价2 AS BIGINT)),
    单价3 BIGINT CHECK (单价3 = CAST(单价3 AS BIGINT)),
    会员单价 BIGINT CHECK (会员单价 = CAST(会员单价 AS BIGINT)),
    提成金额 BIGINT CHECK (提成金额 = CAST(提成金额 AS BIGINT)),
    成本 BIGINT CHECK (成本 = CAST(成本 AS BIGINT)),
    成本价 BIGINT CHECK (成本价 = CAST(成本价 AS BIGINT)),
    启用允许打折 INTEGER DEFAULT 0,
    启用允许赠送 INTEGER DEFAULT 0,
    启用状态 INTEGER DEFAULT 1
);
INSERT INTO T_菜品库_exact (菜品代码, 菜品名称, 拼音, 菜类代码, 单位, 单价1, 单价2, 单价3, 会员单价, 提成金额, 成本, 成本价, 启用允许打折, 启用允许赠送, 启用状态)
SELECT 菜品代码, 菜品名称, 拼音, 菜类代码, 单位, CAST(ROUND(单价1 * 10000) AS BIGINT), CAST(ROUND(单价2 * 10000) AS BIGINT), CAST(ROUND(单价3 * 10000) AS BIGINT), CAST(ROUND(会员单价 * 10000) AS BIGINT), CAST(ROUND(提成金额 * 10000) AS BIGINT), CAST(ROUND(成本 * 10000) AS BIGINT), CAST(ROUND(成本价 * 10000) AS BIGINT), 启用允许打折, 启用允许赠送, 启用状态
FROM T_菜品库;
DROP TABLE T_菜品库;
ALTER TABLE T_菜品库_exact RENAME TO T_菜品库;
CREATE INDEX IX_菜品库_菜类代码 ON T_菜品库 (菜类代码);
CREATE INDEX IX_菜品库_拼音 ON T_菜品库 (拼音);

CREATE TABLE T_帐单库_exact (
    帐单号 VARCHAR(15) NOT NULL PRIMARY KEY,
    查询日期 VARCHAR(10) NOT NULL,
    收银员代码 VARCHAR(6),
    收银员姓名 TEXT,
    结算时间 VARCHAR(19),
    折扣率 INTEGER DEFAULT 100,
    实收折扣率 INTEGER DEFAULT 100,
    折扣金额 BIGINT DEFAULT 0 CHECK (折扣金额 = CAST(折扣金额 AS BIGINT)),
    实际消费金额 BIGINT DEFAULT 0 CHECK (实际消费金额 = CAST(实际消费金额 AS BIGINT)),
    应收金额 BIGINT DEFAULT 0 CHECK (应收金额 = CAST(应收金额 AS BIGINT)),
    实收金额 BIGINT DEFAULT 0 CHECK (实收金额 = CAST(实收金额 AS BIGINT)),
    付款方式 TEXT,
    帐单打印次数 INTEGER NOT NULL DEFAULT 0,
    帐单状态代码 INTEGER NOT NULL DEFAULT 0,
    会员卡编号 VARCHAR(6),
    币种 TEXT
);
INSERT INTO T_帐单库_exact (帐单号, 查询日期, 收银员代码, 收银员姓名, 结算时间, 折扣率, 实收折扣率, 折扣金额, 实际消费金额, 应收金额, 实收金额, 付款方式, 帐单打印次数, 帐单状态代码, 会员卡编号, 币种)
SELECT 帐单号, 查询日期, 收银员代码, 收银员姓名, 结算时间, 折扣率, 实收折扣率, CAST(ROUND(折扣金额 * 10000) AS BIGINT), CAST(ROUND(实际消费金额 * 10000) AS BIGINT), CAST(ROUND(应收金额 * 10000) AS BIGINT), CAST(ROUND(实收金额 * 10000) AS BIGINT), 付款方式, 帐单打印次数, 帐单状态代码, 会员卡编号, 币种
FROM T_帐单库;
DROP TABLE T_帐单库;
ALTER TABLE T_帐单库_exact RENAME TO T_帐单库;
CREATE INDEX IX_帐单库_查询日期 ON T_帐单库 (查询日期);
CREATE INDEX IX_帐单库_会员卡编号 ON T_帐单库 (会员卡编号);

CREATE TABLE T_历史帐单库_exact (
    帐单号 VARCHAR(15) NOT NULL PRIMARY KEY,
    查询日期 VARCHAR(10) NOT NULL,
    收银员代码 VARCHAR(6),
    收银员姓名 TEXT,
    结算时间 VARCHAR(19),
    折扣率 INTEGER DEFAULT 100,
    实收折扣率 INTEGER DEFAULT 100,
    折扣金额 BIGINT DEFAULT 0 CHECK (折扣金额 = CAST(折扣金额 AS BIGINT)),
    实际消费金额 BIGINT DEFAULT 0 CHECK (实际消费金额 = CAST(实际消费金额 AS BIGINT)),
    应收金额 BIGINT DEFAULT 0 CHECK (应收金额 = CAST(应收金额 AS BIGINT)),
    实收金额 BIGINT DEFAULT 0 CHECK (实收金额 = CAST(实收金额 AS BIGINT)),
    付款方式 TEXT,
    帐单打印次数 INTEGER NOT NULL DEFAULT 0,
    帐单状态代码 INTEGER NOT NULL DEFAULT 0,
    会员卡编号 VARCHAR(6),
    币种 TEXT
);
INSERT INTO T_历史帐单库_exact (帐单号, 查询日期, 收银员代码, 收银员姓名, 结算时间, 折扣率, 实收折扣率, 折扣金额, 实际消费金额, 应收金额, 实收金额, 付款方式, 帐单打印次数, 帐单状态代码, 会员卡编号, 币种)
SELECT 帐单号, 查询日期, 收银员代码, 收银员姓名, 结算时间, 折扣率, 实收折扣率, CAST(ROUND(折扣金额 * 10000) AS BIGINT), CAST(ROUND(实际消费金额 * 10000) AS BIGINT), CAST(ROUND(应收金额 * 10000) AS BIGINT), CAST(ROUND(实收金额 * 10000) AS BIGINT), 付款方式, 帐单打印次数, 帐单状态代码, 会员卡编号, 币种
FROM T_历史帐单库;
DROP TABLE T_历史帐单库;
ALTER TABLE T_历史帐单库_exact RENAME TO T_历史帐单库;
CREATE INDEX IX_历史帐单库_查询日期 ON T_历史帐单库 (查询日期);
CREATE INDEX IX_历史帐单库_会员卡编号 ON T_历史帐单库 (会员卡编号);

CREATE TABLE T_消费明细库_exact (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    帐单号 VARCHAR(15) NOT NULL,
    菜品代码 VARCHAR(4) NOT NULL,
    菜品名称 TEXT,
    菜类代码 VARCHAR(2),
    单价 BIGINT NOT NULL DEFAULT 0 CHECK (单价 = CAST(单价 AS BIGINT)),
    数量 INTEGER NOT NULL DEFAULT 1,
    单位 TEXT,
    金额 BIGINT NOT NULL DEFAULT 0 CHECK (金额 = CAST(金额 AS BIGINT)),
    备注 TEXT,
    取消单否 INTEGER NOT NULL DEFAULT 0
);
INSERT INTO T_消费明细库_exact (ID, 帐单号, 菜品代码, 菜品名称, 菜类代码, 单价, 数量, 单位, 金额, 备注, 取消单否)
SELECT ID, 帐单号, 菜品代码, 菜品名称, 菜类代码, CAST(ROUND(单价 * 10000) AS BIGINT), 数量, 单位, CAST(ROUND(金额 * 10000) AS BIGINT), 备注, 取消单否
FROM T_消费明细库;
DELETE FROM sqlite_sequence WHERE name = 'T_消费明细库_exact';
INSERT INTO sqlite_sequence (name, seq) SELECT 'T_消费明细库_exact', seq FROM sqlite_sequence WHERE name = 'T_消费明细库';
DROP TABLE T_消费明细库;
ALTER TABLE T_消费明细库_exact RENAME TO T_消费明细库;
CREATE INDEX IX_消费明细库_帐单号 ON T_消费明细库 (帐单号);

CREATE TABLE T_历史消费明细库_exact (
    ID INTEGER NOT NULL PRIMARY KEY,
    帐单号 VARCHAR(15) NOT NULL,
    菜品代码 VARCHAR(4) NOT NULL,
    菜品名称 TEXT,
    菜类代码 VARCHAR(2),
    单价 BIGINT NOT NULL DEFAULT 0 CHECK (单价 = CAST(单价 AS BIGINT)),
    数量 INTEGER NOT NULL DEFAULT 1,
    单位 TEXT,
    金额 BIGINT NOT NULL DEFAULT 0 CHECK (金额 = CAST(金额 AS BIGINT)),
    备注 TEXT,
    取消单否 INTEGER NOT NULL DEFAULT 0,
    查询日期 VARCHAR(10) NOT NULL
);
INSERT INTO T_历史消费明细库_exact (ID, 帐单号, 菜品代码, 菜品名称, 菜类代码, 单价, 数量, 单位, 金额, 备注, 取消单否, 查询日期)
SELECT ID, 帐单号, 菜品代码, 菜品名称, 菜类代码, CAST(ROUND(单价 * 10000) AS BIGINT), 数量, 单位, CAST(ROUND(金额 * 10000) AS BIGINT), 备注, 取消单否, 查询日期
FROM T_历史消费明细库;
DROP TABLE T_历史消费明细库;
ALTER TABLE T_历史消费明细库_exact RENAME TO T_历史消费明细库;
CREATE INDEX IX_历史消费明细库_帐单号 ON T_历史消费明细库 (帐单号);
CREATE INDEX IX_历史消费明细库_查询日期 ON T_历史消费明细库 (查询日期);

CREATE TABLE T_帐单付款方式明细_exact (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    帐单号 VARCHAR(15) NOT NULL,
    付款方式名称 TEXT NOT NULL,
    付款金额 BIGINT NOT NULL DEFAULT 0 CHECK (付款金额 = CAST(付款金额 AS BIGINT)),
    应收金额 BIGINT DEFAULT 0 CHECK (应收金额 = CAST(应收金额 AS BIGINT)),
    备注 TEXT
);
INSERT INTO T_帐单付款方式明细_exact (ID, 帐单号, 付款方式名称, 付款金额, 应收金额, 备注)
SELECT ID, 帐单号, 付款方式名称, CAST(ROUND(付款金额 * 10000) AS BIGINT), CAST(ROUND(应收金额 * 10000) AS BIGINT), 备注
FROM T_帐单付款方式明细;
DELETE FROM sqlite_sequence WHERE name = 'T_帐单付款方式明细_exact';
INSERT INTO sqlite_sequence (name, seq) SELECT 'T_帐单付款方式明细_exact', seq FROM sqlite_sequence WHERE name = 'T_帐单付款方式明细';
DROP TABLE T_帐单付款方式明细;
ALTER TABLE T_帐单付款方式明细_exact RENAME TO T_帐单付款方式明细;
CREATE INDEX IX_帐单付款方式明细_帐单号 ON T_帐单付款方式明细 (帐单号);

CREATE TABLE T_历史帐单付款方式明细_exact (
    ID INTEGER NOT NULL PRIMARY KEY,
    帐单号 VARCHAR(15) NOT NULL,
    付款方式名称 TEXT NOT NULL,
    付款金额 BIGINT NOT NULL DEFAULT 0 CHECK (付款金额 = CAST(付款金额 AS BIGINT)),
    应收金额 BIGINT DEFAULT 0 CHECK (应收金额 = CAST(应收金额 AS BIGINT)),
    备注 TEXT,
    查询日期 VARCHAR(10) NOT NULL
);
INSERT INTO T_历史帐单付款方式明细_exact (ID, 帐单号, 付款方式名称, 付款金额, 应收金额, 备注, 查询日期)
SELECT ID, 帐单号, 付款方式名称, CAST(ROUND(付款金额 * 10000) AS BIGINT), CAST(ROUND(应收金额 * 10000) AS BIGINT), 备注, 查询日期
FROM T_历史帐单付款方式明细;
DROP TABLE T_历史帐单付款方式明细;
ALTER TABLE T_历史帐单付款方式明细_exact RENAME TO T_历史帐单付款方式明细;
CREATE INDEX IX_历史帐单付款方式明细_帐单号 ON T_历史帐单付款方式明细 (帐单号);
CREATE INDEX IX_历史帐单付款方式明细_查询日期 ON T_历史帐单付款方式明细 (查询日期);

CREATE TABLE T_历史日营业汇总统计表_exact (
    查询日期 VARCHAR(10) NOT NULL,
    名称 TEXT,
    开台次数 INTEGER,
    消费人数 INTEGER,
    赠送合计 BIGINT CHECK (赠送合计 = CAST(赠送合计 AS BIGINT)),
    折扣合计 BIGINT CHECK (折扣合计 = CAST(折扣合计 AS BIGINT)),
    菜类消费金额 BIGINT CHECK (菜类消费金额 = CAST(菜类消费金额 AS BIGINT)),
    房台费合计 BIGINT CHECK (房台费合计 = CAST(房台费合计 AS BIGINT)),
    小时费合计 BIGINT CHECK (小时费合计 = CAST(小时费合计 AS BIGINT)),
    节目费合计 BIGINT CHECK (节目费合计 = CAST(节目费合计 AS BIGINT)),
    服务费合计 BIGINT CHECK (服务费合计 = CAST(服务费合计 AS BIGINT)),
    现金合计 BIGINT CHECK (现金合计 = CAST(现金合计 AS BIGINT)),
    信用卡合计 BIGINT CHECK (信用卡合计 = CAST(信用卡合计 AS BIGINT)),
    会员卡 BIGINT CHECK (会员卡 = CAST(会员卡 AS BIGINT)),
    签单合计 BIGINT CHECK (签单合计 = CAST(签单合计 AS BIGINT)),
    记帐合计 BIGINT CHECK (记帐合计 = CAST(记帐合计 AS BIGINT)),
    公司数合计 BIGINT CHECK (公司数合计 = CAST(公司数合计 AS BIGINT)),
    跑单合计 BIGINT CHECK (跑单合计 = CAST(跑单合计 AS BIGINT)),
    应收合计 BIGINT CHECK (应收合计 = CAST(应收合计 AS BIGINT)),
    实收合计 BIGINT CHECK (实收合计 = CAST(实收合计 AS BIGINT))
);
INSERT INTO T_历史日营业汇总统计表_exact (查询日期, 名称, 开台次数, 消费人数, 赠送合计, 折扣合计, 菜类消费金额, 房台费合计, 小时费合计, 节目费合计, 服务费合计, 现金合计, 信用卡合计, 会员卡, 签单合计, 记帐合计, 公司数合计, 跑单合计, 应收合计, 实收合计)
SELECT 查询日期, 名称, 开台次数, 消费人数, CAST(ROUND(赠送合计 * 10000) AS BIGINT), CAST(ROUND(折扣合计 * 10000) AS BIGINT), CAST(ROUND(菜类消费金额 * 10000) AS BIGINT), CAST(ROUND(房台费合计 * 10000) AS BIGINT), CAST(ROUND(小时费合计 * 10000) AS BIGINT), CAST(ROUND(节目费合计 * 10000) AS BIGINT), CAST(ROUND(服务费合计 * 10000) AS BIGINT), CAST(ROUND(现金合计 * 10000) AS BIGINT), CAST(ROUND(信用卡合计 * 10000) AS BIGINT), CAST(ROUND(会员卡 * 10000) AS BIGINT), CAST(ROUND(签单合计 * 10000) AS BIGINT), CAST(ROUND(记帐合计 * 10000) AS BIGINT), CAST(ROUND(公司数合计 * 10000) AS BIGINT), CAST(ROUND(跑单合计 * 10000) AS BIGINT), CAST(ROUND(应收合计 * 10000) AS BIGINT), CAST(ROUND(实收合计 * 10000) AS BIGINT)
FROM T_历史日营业汇总统计表;
DROP TABLE T_历史日营业汇总统计表;
ALTER TABLE T_历史日营业汇总统计表_exact RENAME TO T_历史日营业汇总统计表;
CREATE INDEX IX_历史日营业汇总统计表_查询日期 ON T_历史日营业汇总统计表 (查询日期);

CREATE TABLE T_会员卡分类_exact (
    类别代码 VARCHAR(2) NOT NULL PRIMARY KEY,
    类别名称 TEXT DEFAULT '',
    会员卡类型 TEXT DEFAULT '储值卡',
    有效天数 INTEGER DEFAULT 30,
    启用允许打折 INTEGER DEFAULT 0,
    折扣率 INTEGER DEFAULT 100,
    服务代码 VARCHAR(4),
    面值金额 BIGINT DEFAULT 0 CHECK (面值金额 = CAST(面值金额 AS BIGINT)),
    最大透支金额 BIGINT DEFAULT 0 CHECK (最大透支金额 = CAST(最大透支金额 AS BIGINT)),
    启用免房台费 INTEGER DEFAULT 0,
    启用免节目费 INTEGER DEFAULT 0,
    启用免服务费 INTEGER DEFAULT 0,
    启用免最低消费 INTEGER DEFAULT 0
);
INSERT INTO T_会员卡分类_exact (类别代码, 类别名称, 会员卡类型, 有效天数, 启用允许打折, 折扣率, 服务代码, 面值金额, 最大透支金额, 启用免房台费, 启用免节目费, 启用免服务费, 启用免最低消费)
SELECT 类别代码, 类别名称, 会员卡类型, 有效天数, 启用允许打折, 折扣率, 服务代码, CAST(ROUND(面值金额 * 10000) AS BIGINT), CAST(ROUND(最大透支金额 * 10000) AS BIGINT), 启用免房台费, 启用免节目费, 启用免服务费, 启用免最低消费
FROM T_会员卡分类;
DROP TABLE T_会员卡分类;
ALTER TABLE T_会员卡分类_exact RENAME TO T_会员卡分类;

CREATE TABLE T_服务计次充值库_exact (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    服务代码 VARCHAR(4) NOT NULL,
    次数 INTEGER DEFAULT 0,
    金额 BIGINT DEFAULT 0 CHECK (金额 = CAST(金额 AS BIGINT))
);
INSERT INTO T_服务计次充值库_exact (ID, 服务代码, 次数, 金额)
SELECT ID, 服务代码, 次数, CAST(ROUND(金额 * 10000) AS BIGINT)
FROM T_服务计次充值库;
DELETE FROM sqlite_sequence WHERE name = 'T_服务计次充值库_exact';
INSERT INTO sqlite_sequence (name, seq) SELECT 'T_服务计次充值库_exact', seq FROM sqlite_sequence WHERE name = 'T_服务计次充值库';
DROP TABLE T_服务计次充值库;
ALTER TABLE T_服务计次充值库_exact RENAME TO T_服务计次充值库;
CREATE INDEX IX_服务计次充值库_服务代码 ON T_服务计次充值库 (服务代码);

CREATE TABLE T_会员卡信息_exact (
    会员卡编号 VARCHAR(6) NOT NULL PRIMARY KEY,
    类别代码 VARCHAR(2),
    类别名称 TEXT,
    密码 TEXT DEFAULT '',
    面值金额 BIGINT DEFAULT 0 CHECK (面值金额 = CAST(面值金额 AS BIGINT)),
    实收金额 BIGINT DEFAULT 0 CHECK (实收金额 = CAST(实收金额 AS BIGINT)),
    发卡日期 VARCHAR(10),
    截止日期 VARCHAR(10),
    累计消费金额 BIGINT DEFAULT 0 CHECK (累计消费金额 = CAST(累计消费金额 AS BIGINT)),
    余额 BIGINT DEFAULT 0 CHECK (余额 = CAST(余额 AS BIGINT)),
    核对人姓名 TEXT,
    核对日期 VARCHAR(10),
    启用免房台费 INTEGER DEFAULT 0,
    启用免节目费 INTEGER DEFAULT 0,
    启用免服务费 INTEGER DEFAULT 0,
    启用免最低消费 INTEGER DEFAULT 0,
    启用允许打折 INTEGER DEFAULT 0,
    最大透支金额 BIGINT DEFAULT 0 CHECK (最大透支金额 = CAST(最大透支金额 AS BIGINT)),
    折扣率 INTEGER DEFAULT 100,
    状态代码 INTEGER NOT NULL DEFAULT 0,
    状态描述 TEXT,
    制卡次数 INTEGER DEFAULT 0,
    积分 INTEGER DEFAULT 0,
    当日消费限制 BIGINT DEFAULT 0 CHECK (当日消费限制 = CAST(当日消费限制 AS BIGINT)),
    cardserial BIGINT
);
INSERT INTO T_会员卡信息_exact (会员卡编号, 类别代码, 类别名称, 密码, 面值金额, 实收金额, 发卡日期, 截止日期, 累计消费金额, 余额, 核对人姓名, 核对日期, 启用免房台费, 启用免节目费, 启用免服务费, 启用免最低消费, 启用允许打折, 最大透支金额, 折扣率, 状态代码, 状态描述, 制卡次数, 积分, 当日消费限制, cardserial)
SELECT 会员卡编号, 类别代码, 类别名称, 密码, CAST(ROUND(面值金额 * 10000) AS BIGINT), CAST(ROUND(实收金额 * 10000) AS BIGINT), 发卡日期, 截止日期, CAST(ROUND(累计消费金额 * 10000) AS BIGINT), CAST(ROUND(余额 * 10000) AS BIGINT), 核对人姓名, 核对日期, 启用免房台费, 启用免节目费, 启用免服务费, 启用免最低消费, 启用允许打折, CAST(ROUND(最大透支金额 * 10000) AS BIGINT), 折扣率, 状态代码, 状态描述, 制卡次数, 积分, CAST(ROUND(当日消费限制 * 10000) AS BIGINT), cardserial
FROM T_会员卡信息;
DROP TABLE T_会员卡信息;
ALTER TABLE T_会员卡信息_exact RENAME TO T_会员卡信息;
CREATE INDEX IX_会员卡信息_类别代码 ON T_会员卡信息 (类别代码);

CREATE TABLE T_会员卡充值记录明细_exact (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    会员卡编号 VARCHAR(6) NOT NULL,
    日期 VARCHAR(19) NOT NULL,
    充值金额 BIGINT DEFAULT 0 CHECK (充值金额 = CAST(充值金额 AS BIGINT)),
    增值金额 BIGINT DEFAULT 0 CHECK (增值金额 = CAST(增值金额 AS BIGINT)),
    存前金额 BIGINT DEFAULT 0 CHECK (存前金额 = CAST(存前金额 AS BIGINT)),
    存后金额 BIGINT DEFAULT 0 CHECK (存后金额 = CAST(存后金额 AS BIGINT)),
    实收金额 BIGINT DEFAULT 0 CHECK (实收金额 = CAST(实收金额 AS BIGINT)),
    操作员姓名 TEXT,
    查询日期 VARCHAR(10) NOT NULL
);
INSERT INTO T_会员卡充值记录明细_exact (ID, 会员卡编号, 日期, 充值金额, 增值金额, 存前金额, 存后金额, 实收金额, 操作员姓名, 查询日期)
SELECT ID, 会员卡编号, 日期, CAST(ROUND(充值金额 * 10000) AS BIGINT), CAST(ROUND(增值金额 * 10000) AS BIGINT), CAST(ROUND(存前金额 * 10000) AS BIGINT), CAST(ROUND(存后金额 * 10000) AS BIGINT), CAST(ROUND(实收金额 * 10000) AS BIGINT), 操作员姓名, 查询日期
FROM T_会员卡充值记录明细;
DELETE FROM sqlite_sequence WHERE name = 'T_会员卡充值记录明细_exact';
INSERT INTO sqlite_sequence (name, seq) SELECT 'T_会员卡充值记录明细_exact', seq FROM sqlite_sequence WHERE name = 'T_会员卡充值记录明细';
DROP TABLE T_会员卡充值记录明细;
ALTER TABLE T_会员卡充值记录明细_exact RENAME TO T_会员卡充值记录明细;
CREATE INDEX IX_会员卡充值记录明细_会员卡编号 ON T_会员卡充值记录明细 (会员卡编号, 日期);
CREATE INDEX IX_会员卡充值记录明细_查询日期 ON T_会员卡充值记录明细 (查询日期);

-- Receipt lines of a bill: one row per item and price, cancelled lines left out.
CREATE VIEW V_消费明细统计 AS
SELECT 帐单号, 菜品代码, 菜品名称, 单价, SUM(数量) AS 数量, 单位, SUM(金额) AS 金额
FROM T_消费明细库
WHERE 取消单否 = 0
GROUP BY 帐单号, 菜品代码, 菜品名称, 单价, 单位;

CREATE VIEW V_历史消费明细统计 AS
SELECT 帐单号, 菜品代码, 菜品名称, 单价, SUM(数量) AS 数量, 单位, SUM(金额) AS 金额, 查询日期
FROM T_历史消费明细库
WHERE 取消单否 = 0
GROUP BY 帐单号, 菜品代码, 菜品名称, 单价, 单位, 查询日期;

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
