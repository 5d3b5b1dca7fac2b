-- Exact money on a server: the money columns become BIGINT counts of
-- ten-thousandths, each stored value rounded once to four decimals (through
-- NUMERIC, so ties round away from zero). The views over these columns are
-- dropped first and created again unchanged.

DROP VIEW V_消费明细统计;
DROP VIEW V_历史消费明细统计;
DROP VIEW V_会员卡综合信息;
DROP VIEW V_当日会员卡消费记录;
DROP VIEW V_历史会员卡消费记录;
DROP VIEW V_当日会员卡充值消费报表;
DROP VIEW V_历史会员卡充值消费报表;

ALTER TABLE T_菜品库
    ALTER COLUMN 单价1 TYPE BIGINT USING CAST(ROUND(CAST(单价1 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 单价2 TYPE BIGINT USING CAST(ROUND(CAST(单价2 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 单价3 TYPE BIGINT USING CAST(ROUND(CAST(单价3 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 会员单价 TYPE BIGINT USING CAST(ROUND(CAST(会员单价 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 提成金额 TYPE BIGINT USING CAST(ROUND(CAST(提成金额 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 成本 TYPE BIGINT USING CAST(ROUND(CAST(成本 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 成本价 TYPE BIGINT USING CAST(ROUND(CAST(成本价 AS NUMERIC) * 10000) AS BIGINT);
ALTER TABLE T_帐单库
    ALTER COLUMN 折扣金额 TYPE BIGINT USING CAST(ROUND(CAST(折扣金额 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 实际消费金额 TYPE BIGINT USING CAST(ROUND(CAST(实际消费金额 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 应收金额 TYPE BIGINT USING CAST(ROUND(CAST(应收金额 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 实收金额 TYPE BIGINT USING CAST(ROUND(CAST(实收金额 AS NUMERIC) * 10000) AS BIGINT);
ALTER TABLE T_历史帐单库
    ALTER COLUMN 折扣金额 TYPE BIGINT USING CAST(ROUND(CAST(折扣金额 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 实际消费金额 TYPE BIGINT USING CAST(ROUND(CAST(实际消费金额 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 应收金额 TYPE BIGINT USING CAST(ROUND(CAST(应收金额 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 实收金额 TYPE BIGINT USING CAST(ROUND(CAST(实收金额 AS NUMERIC) * 10000) AS BIGINT);
ALTER TABLE T_消费明细库
    ALTER COLUMN 单价 TYPE BIGINT USING CAST(ROUND(CAST(单价 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 金额 TYPE BIGINT USING CAST(ROUND(CAST(金额 AS NUMERIC) * 10000) AS BIGINT);
ALTER TABLE T_历史消费明细库
    ALTER COLUMN 单价 TYPE BIGINT USING CAST(ROUND(CAST(单价 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 金额 TYPE BIGINT USING CAST(ROUND(CAST(金额 AS NUMERIC) * 10000) AS BIGINT);
ALTER TABLE T_帐单付款方式明细
    ALTER COLUMN 付款金额 TYPE BIGINT USING CAST(ROUND(CAST(付款金额 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 应收金额 TYPE BIGINT USING CAST(ROUND(CAST(应收金额 AS NUMERIC) * 10000) AS BIGINT);
ALTER TABLE T_历史帐单付款方式明细
    ALTER COLUMN 付款金额 TYPE BIGINT USING CAST(ROUND(CAST(付款金额 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 应收金额 TYPE BIGINT USING CAST(ROUND(CAST(应收金额 AS NUMERIC) * 10000) AS BIGINT);
ALTER TABLE T_历史日营业汇总统计表
    ALTER COLUMN 赠送合计 TYPE BIGINT USING CAST(ROUND(CAST(赠送合计 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 折扣合计 TYPE BIGINT USING CAST(ROUND(CAST(折扣合计 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 菜类消费金额 TYPE BIGINT USING CAST(ROUND(CAST(菜类消费金额 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 房台费合计 TYPE BIGINT USING CAST(ROUND(CAST(房台费合计 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 小时费合计 TYPE BIGINT USING CAST(ROUND(CAST(小时费合计 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 节目费合计 TYPE BIGINT USING CAST(ROUND(CAST(节目费合计 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 服务费合计 TYPE BIGINT USING CAST(ROUND(CAST(服务费合计 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 现金合计 TYPE BIGINT USING CAST(ROUND(CAST(现金合计 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 信用卡合计 TYPE BIGINT USING CAST(ROUND(CAST(信用卡合计 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 会员卡 TYPE BIGINT USING CAST(ROUND(CAST(会员卡 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 签单合计 TYPE BIGINT USING CAST(ROUND(CAST(签单合计 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 记帐合计 TYPE BIGINT USING CAST(ROUND(CAST(记帐合计 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 公司数合计 TYPE BIGINT USING CAST(ROUND(CAST(公司数合计 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 跑单合计 TYPE BIGINT USING CAST(ROUND(CAST(跑单合计 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 应收合计 TYPE BIGINT USING CAST(ROUND(CAST(应收合计 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 实收合计 TYPE BIGINT USING CAST(ROUND(CAST(实收合计 AS NUMERIC) * 10000) AS BIGINT);
ALTER TABLE T_会员卡分类
    ALTER COLUMN 面值金额 TYPE BIGINT USING CAST(ROUND(CAST(面值金额 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 最大透支金额 TYPE BIGINT USING CAST(ROUND(CAST(最大透支金额 AS NUMERIC) * 10000) AS BIGINT);
ALTER TABLE T_服务计次充值库
    ALTER COLUMN 金额 TYPE BIGINT USING CAST(ROUND(CAST(金额 AS NUMERIC) * 10000) AS BIGINT);
ALTER TABLE T_会员卡信息
    ALTER COLUMN 面值金额 TYPE BIGINT USING CAST(ROUND(CAST(面值金额 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 实收金额 TYPE BIGINT USING CAST(ROUND(CAST(实收金额 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 累计消费金额 TYPE BIGINT USING CAST(ROUND(CAST(累计消费金额 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 余额 TYPE BIGINT USING CAST(ROUND(CAST(余额 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 最大透支金额 TYPE BIGINT USING CAST(ROUND(CAST(最大透支金额 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 当日消费限制 TYPE BIGINT USING CAST(ROUND(CAST(当日消费限制 AS NUMERIC) * 10000) AS BIGINT);
ALTER TABLE T_会员卡充值记录明细
    ALTER COLUMN 充值金额 TYPE BIGINT USING CAST(ROUND(CAST(充值金额 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 增值金额 TYPE BIGINT USING CAST(ROUND(CAST(增值金额 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 存前金额 TYPE BIGINT USING CAST(ROUND(CAST(存前金额 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 存后金额 TYPE BIGINT USING CAST(ROUND(CAST(存后金额 AS NUMERIC) * 10000) AS BIGINT),
    ALTER COLUMN 实收金额 TYPE BIGINT USING CAST(ROUND(CAST(实收金额 AS NUMERIC) * 10000) AS BIGINT);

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
