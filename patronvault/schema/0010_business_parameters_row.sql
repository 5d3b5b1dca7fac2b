-- The business parameters row (T_经营参数 holds one). A new database starts
-- with the values a venue expects: the front desk's reading defaults, and
-- the demo venue's receipt texts and points rate where it has none. The
-- venue's name, address, telephone and receipt title stay empty until the
-- administrator sets them in "经营参数".
INSERT INTO T_经营参数 (单位名称, 地址, 电话, 主标题, 副标题, 脚注,
    启用应收与实收差额限制, 实收与应收差额限制金额, 启用收银打印收款小票, 启用充值打印收款小票,
    启用打印存根联, 启用打印充值存根联, 启用会员卡读写器, 会员卡读写器类型, 端口号, 波特率,
    充值多少取得一积分, 消费多少取得一积分, 本单位最低折扣率, 启用仓库, 商品执行单价, 启用短信平台)
SELECT '', '', '', '', '消费小票', '谢谢惠顾，欢迎再次光临',
    0, 0, 0, 0,
    0, 0, 0, 0, 1, '9600',
    1000, 100, 100, 0, '单价1', 0
WHERE NOT EXISTS (SELECT 1 FROM T_经营参数);

-- A row kept from before: whole-number fields left empty get the value they
-- were read as (the front desk reads an empty 端口号 as 1 and 波特率 as 9600;
-- the settlement and the points procedures read an empty amount or rate as
-- 0), so the parameters form, which takes whole numbers only, shows them.
UPDATE T_经营参数 SET 波特率 = '9600' WHERE 波特率 IS NULL OR TRIM(波特率) = '';
UPDATE T_经营参数 SET 端口号 = 1 WHERE 端口号 IS NULL;
UPDATE T_经营参数 SET 实收与应收差额限制金额 = 0 WHERE 实收与应收差额限制金额 IS NULL;
UPDATE T_经营参数 SET 充值多少取得一积分 = 0 WHERE 充值多少取得一积分 IS NULL;
UPDATE T_经营参数 SET 消费多少取得一积分 = 0 WHERE 消费多少取得一积分 IS NULL;
UPDATE T_经营参数 SET 本单位最低折扣率 = 100 WHERE 本单位最低折扣率 IS NULL;
