-- Indexes of the reports over years of history: the card report reads the
-- card payments of a range of closed days, the member consumption query the
-- bills of one card in a range of days. Bills of one day and the daily
-- summaries of a range already have their date indexes.
CREATE INDEX IX_历史帐单付款方式明细_方式日期 ON T_历史帐单付款方式明细 (付款方式名称, 查询日期);
CREATE INDEX IX_历史帐单库_卡号日期 ON T_历史帐单库 (会员卡编号, 查询日期);
CREATE INDEX IX_帐单库_状态 ON T_帐单库 (帐单状态代码, 收银员代码);
