-- Front desk: business parameters, operators, catalogue, bills of the open
-- business day and of closed days, daily summaries, operator log and the
-- business-day state.
--
-- Types: flags, states and counts INTEGER; money DOUBLE PRECISION (REAL in
-- SQLite); dates TEXT 'yyyy-MM-dd'; date and time TEXT 'yyyy-MM-dd HH:mm:ss'.

-- One row is used; ID gives the row an identity for in-place edits.
CREATE TABLE T_经营参数 (
    ID INTEGER PRIMARY KEY,
    单位名称 TEXT,
    地址 TEXT,
    电话 TEXT,
    主标题 TEXT,
    副标题 TEXT,
    脚注 TEXT,
    启用应收与实收差额限制 INTEGER DEFAULT 0,
    实收与应收差额限制金额 INTEGER DEFAULT 0,
    启用收银打印收款小票 INTEGER DEFAULT 0,
    启用充值打印收款小票 INTEGER DEFAULT 0,
    启用打印存根联 INTEGER DEFAULT 0,
    启用打印充值存根联 INTEGER DEFAULT 0,
    启用会员卡读写器 INTEGER DEFAULT 0,
    会员卡读写器类型 INTEGER DEFAULT 0,
    端口号 INTEGER DEFAULT 1,
    波特率 TEXT DEFAULT '9600',
    充值多少取得一积分 INTEGER DEFAULT 1000,
    消费多少取得一积分 INTEGER DEFAULT 0,
    本单位最低折扣率 INTEGER DEFAULT 100,
    启用仓库 INTEGER DEFAULT 0,
    商品执行单价 TEXT DEFAULT '单价1',
    启用短信平台 INTEGER DEFAULT 0
);

-- Operators; 000000 is the system operator. 密码 holds an Argon2id hash.
-- The 15 rights columns follow in the order of the log-on flags; NULL is false.
CREATE TABLE T_收银员 (
    员工代码 VARCHAR(6) NOT NULL PRIMARY KEY,
    员工姓名 TEXT DEFAULT '',
    密码 TEXT NOT NULL DEFAULT '',
    头像代码 INTEGER DEFAULT 0,
    启用状态 INTEGER DEFAULT 1,
    启用允许点单 INTEGER DEFAULT 0,
    启用允许会员业务 INTEGER DEFAULT 0,
    启用允许会员卡充值 INTEGER DEFAULT 0,
    启用允许汇总 INTEGER DEFAULT 0,
    启用允许入库 INTEGER DEFAULT 0,
    启用允许退货出库 INTEGER DEFAULT 0,
    启用允许报损出库 INTEGER DEFAULT 0,
    启用允许期初盘点 INTEGER DEFAULT 0,
    启用允许期间盘点 INTEGER DEFAULT 0,
    启用允许期末盘点 INTEGER DEFAULT 0,
    启用允许输入卡号 INTEGER DEFAULT 0,
    启用允许制卡 INTEGER DEFAULT 0,
    启用允许修改会员信息 INTEGER DEFAULT 0,
    启用允许快捷扣款 INTEGER DEFAULT 0,
    启用允许发送短信 INTEGER DEFAULT 0
);

-- Statistic classes of the categories; no program writes them.
-- "所有菜类" is the tree node that lists every item on sale; no category
-- belongs to it. "01" services, "02" goods kept in stock.
CREATE TABLE T_菜类统计分类 (
    统计代码 VARCHAR(2) NOT NULL PRIMARY KEY,
    统计名称 TEXT NOT NULL
);
INSERT INTO T_菜类统计分类 (统计代码, 统计名称) VALUES ('00', '所有菜类');
INSERT INTO T_菜类统计分类 (统计代码, 统计名称) VALUES ('01', '服务类');
INSERT INTO T_菜类统计分类 (统计代码, 统计名称) VALUES ('02', '商品类');

CREATE TABLE T_菜类库 (
    菜类代码 VARCHAR(2) NOT NULL PRIMARY KEY,
    菜类名称 TEXT DEFAULT '',
    菜类统计代码 VARCHAR(2) DEFAULT '01',
    启用允许打折 INTEGER DEFAULT 0,
    菜类描述 TEXT DEFAULT ''
);
CREATE INDEX IX_菜类库_统计代码 ON T_菜类库 (菜类统计代码);

-- Items; 菜品代码 = 菜类代码 + a two-digit sequence. Items outlive their category.
CREATE TABLE T_菜品库 (
    菜品代码 VARCHAR(4) NOT NULL PRIMARY KEY,
    菜品名称 TEXT DEFAULT '',
    拼音 TEXT DEFAULT '',
    菜类代码 VARCHAR(2) NOT NULL,
    单位 TEXT DEFAULT '',
    单价1 DOUBLE PRECISION,
    单价2 DOUBLE PRECISION,
    单价3 DOUBLE PRECISION,
    会员单价 DOUBLE PRECISION,
    提成金额 DOUBLE PRECISION,
    成本 DOUBLE PRECISION,
    成本价 DOUBLE PRECISION,
    启用允许打折 INTEGER DEFAULT 0,
    启用允许赠送 INTEGER DEFAULT 0,
    启用状态 INTEGER DEFAULT 1
);
CREATE INDEX IX_菜品库_菜类代码 ON T_菜品库 (菜类代码);
CREATE INDEX IX_菜品库_拼音 ON T_菜品库 (拼音);

-- Bill headers of the open business day. 查询日期 is the business date the
-- bill belongs to. 帐单状态代码: 0 open (not yet settled), 1 normal, 2 void.
CREATE TABLE T_帐单库 (
    帐单号 VARCHAR(15) NOT NULL PRIMARY KEY,
    查询日期 VARCHAR(10) NOT NULL,
    收银员代码 VARCHAR(6),
    收银员姓名 TEXT,
    结算时间 VARCHAR(19),
    折扣率 INTEGER DEFAULT 100,
    实收折扣率 INTEGER DEFAULT 100,
    折扣金额 DOUBLE PRECISION DEFAULT 0,
    实际消费金额 DOUBLE PRECISION DEFAULT 0,
    应收金额 DOUBLE PRECISION DEFAULT 0,
    实收金额 DOUBLE PRECISION DEFAULT 0,
    付款方式 TEXT,
    帐单打印次数 INTEGER NOT NULL DEFAULT 0,
    帐单状态代码 INTEGER NOT NULL DEFAULT 0,
    会员卡编号 VARCHAR(6),
    币种 TEXT
);
CREATE INDEX IX_帐单库_查询日期 ON T_帐单库 (查询日期);
CREATE INDEX IX_帐单库_会员卡编号 ON T_帐单库 (会员卡编号);

-- Bill headers of closed business days; bill numbers stay unique across both.
CREATE TABLE T_历史帐单库 (
    帐单号 VARCHAR(15) NOT NULL PRIMARY KEY,
    查询日期 VARCHAR(10) NOT NULL,
    收银员代码 VARCHAR(6),
    收银员姓名 TEXT,
    结算时间 VARCHAR(19),
    折扣率 INTEGER DEFAULT 100,
    实收折扣率 INTEGER DEFAULT 100,
    折扣金额 DOUBLE PRECISION DEFAULT 0,
    实际消费金额 DOUBLE PRECISION DEFAULT 0,
    应收金额 DOUBLE PRECISION DEFAULT 0,
    实收金额 DOUBLE PRECISION DEFAULT 0,
    付款方式 TEXT,
    帐单打印次数 INTEGER NOT NULL DEFAULT 0,
    帐单状态代码 INTEGER NOT NULL DEFAULT 0,
    会员卡编号 VARCHAR(6),
    币种 TEXT
);
CREATE INDEX IX_历史帐单库_查询日期 ON T_历史帐单库 (查询日期);
CREATE INDEX IX_历史帐单库_会员卡编号 ON T_历史帐单库 (会员卡编号);

-- Bill lines of the open business day. AUTOINCREMENT: a deleted line's ID is
-- never handed out again, also not after the lines moved to the history.
CREATE TABLE T_消费明细库 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    帐单号 VARCHAR(15) NOT NULL,
    菜品代码 VARCHAR(4) NOT NULL,
    菜品名称 TEXT,
    菜类代码 VARCHAR(2),
    单价 DOUBLE PRECISION NOT NULL DEFAULT 0,
    数量 INTEGER NOT NULL DEFAULT 1,
    单位 TEXT,
    金额 DOUBLE PRECISION NOT NULL DEFAULT 0,
    备注 TEXT,
    取消单否 INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IX_消费明细库_帐单号 ON T_消费明细库 (帐单号);

-- Bill lines of closed business days; ID is the line's ID of its open day.
CREATE TABLE T_历史消费明细库 (
    ID INTEGER NOT NULL PRIMARY KEY,
    帐单号 VARCHAR(15) NOT NULL,
    菜品代码 VARCHAR(4) NOT NULL,
    菜品名称 TEXT,
    菜类代码 VARCHAR(2),
    单价 DOUBLE PRECISION NOT NULL DEFAULT 0,
    数量 INTEGER NOT NULL DEFAULT 1,
    单位 TEXT,
    金额 DOUBLE PRECISION NOT NULL DEFAULT 0,
    备注 TEXT,
    取消单否 INTEGER NOT NULL DEFAULT 0,
    查询日期 VARCHAR(10) NOT NULL
);
CREATE INDEX IX_历史消费明细库_帐单号 ON T_历史消费明细库 (帐单号);
CREATE INDEX IX_历史消费明细库_查询日期 ON T_历史消费明细库 (查询日期);

-- Payments of a bill, one row per tender: 付款方式名称 is one of
-- '现金', '会员卡', '免单', '信用卡', '抵扣券'; 备注 holds the card number of a card payment.
CREATE TABLE T_帐单付款方式明细 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    帐单号 VARCHAR(15) NOT NULL,
    付款方式名称 TEXT NOT NULL,
    付款金额 DOUBLE PRECISION NOT NULL DEFAULT 0,
    应收金额 DOUBLE PRECISION DEFAULT 0,
    备注 TEXT
);
CREATE INDEX IX_帐单付款方式明细_帐单号 ON T_帐单付款方式明细 (帐单号);

CREATE TABLE T_历史帐单付款方式明细 (
    ID INTEGER NOT NULL PRIMARY KEY,
    帐单号 VARCHAR(15) NOT NULL,
    付款方式名称 TEXT NOT NULL,
    付款金额 DOUBLE PRECISION NOT NULL DEFAULT 0,
    应收金额 DOUBLE PRECISION DEFAULT 0,
    备注 TEXT,
    查询日期 VARCHAR(10) NOT NULL
);
CREATE INDEX IX_历史帐单付款方式明细_帐单号 ON T_历史帐单付款方式明细 (帐单号);
CREATE INDEX IX_历史帐单付款方式明细_查询日期 ON T_历史帐单付款方式明细 (查询日期);

-- One row per closed business day, plus the total row ('统计') that the
-- summary window writes with its 20 values in column order: keep exactly
-- these 20 columns in this order.
CREATE TABLE T_历史日营业汇总统计表 (
    查询日期 VARCHAR(10) NOT NULL,
    名称 TEXT,
    开台次数 INTEGER,
    消费人数 INTEGER,
    赠送合计 DOUBLE PRECISION,
    折扣合计 DOUBLE PRECISION,
    菜类消费金额 DOUBLE PRECISION,
    房台费合计 DOUBLE PRECISION,
    小时费合计 DOUBLE PRECISION,
    节目费合计 DOUBLE PRECISION,
    服务费合计 DOUBLE PRECISION,
    现金合计 DOUBLE PRECISION,
    信用卡合计 DOUBLE PRECISION,
    会员卡 DOUBLE PRECISION,
    签单合计 DOUBLE PRECISION,
    记帐合计 DOUBLE PRECISION,
    公司数合计 DOUBLE PRECISION,
    跑单合计 DOUBLE PRECISION,
    应收合计 DOUBLE PRECISION,
    实收合计 DOUBLE PRECISION
);
CREATE INDEX IX_历史日营业汇总统计表_查询日期 ON T_历史日营业汇总统计表 (查询日期);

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

-- Operator log, written by usp_CreateSysOperateLog.
CREATE TABLE operator_log (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    logged_at VARCHAR(19) NOT NULL,
    user_name TEXT,
    user_id TEXT,
    oper_type TEXT,
    oper_desc TEXT
);
CREATE INDEX IX_operator_log_logged_at ON operator_log (logged_at);

-- The business date of the open business day (one row, id 1). The rules
-- that read and advance it are described in patronvault/README.md.
CREATE TABLE business_day (
    id INTEGER NOT NULL PRIMARY KEY CHECK (id = 1),
    work_date VARCHAR(10) NOT NULL
);
