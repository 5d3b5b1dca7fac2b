-- The stock queries over the account books.
--
-- v_SR_TotalsbookMovement: each movement of SR_AccountSum split into its
-- receipt and issue figures, the amounts rounded once to 2 decimals as in
-- the other views. The movement summary adds them up per goods for a
-- warehouse and a date range (bound parameters): the figures before the
-- start give the opening stock, those in the range the receipts and issues.
CREATE VIEW v_SR_TotalsbookMovement AS
SELECT j.KuFangBM, j.ShangPinBM, j.RQ,
       CASE j.FangXiang WHEN 1 THEN j.ShuLiang ELSE 0 END AS ShouRuSL,
       CASE j.FangXiang WHEN 1 THEN dec_mul(j.ShuLiang, j.CBDJ, 2) ELSE 0 END AS ShouRuCBJE,
       CASE j.FangXiang WHEN 1 THEN dec_mul(j.ShuLiang, j.LingShouDJ, 2) ELSE 0 END AS ShouRuLSJE,
       CASE j.FangXiang WHEN 0 THEN j.ShuLiang ELSE 0 END AS ZhiChuSL,
       CASE j.FangXiang WHEN 0 THEN dec_mul(j.ShuLiang, j.CBDJ, 2) ELSE 0 END AS ZhiChuCBJE,
       CASE j.FangXiang WHEN 0 THEN dec_mul(j.ShuLiang, j.LingShouDJ, 2) ELSE 0 END AS ZhiChuLSJE
FROM SR_AccountSum j;

-- The summary of a warehouse walks its movements goods by goods up to the
-- end of the range, and the details of one goods read one range, both from
-- this index alone.
CREATE INDEX IX_SR_AccountSum_Goods ON SR_AccountSum (KuFangBM, ShangPinBM, RQ, FangXiang, ShuLiang, CBDJ, LingShouDJ);

-- The movement details with their names, joined on the bill tables
-- themselves: the bill views, being joins, would be built whole for every
-- look-up. Same columns and names as before: LBMC the name of the document's
-- type from its code list (a sale as stock-out type 3), ChuRuKuDW the
-- counterpart's name of a stock-in or stock-out bill (a supplier's for
-- stock-in types 0 and 1 and for a return of a main warehouse, a
-- warehouse's otherwise, NULL without one).
DROP VIEW v_SR_LinesbookExport;
DROP VIEW v_SR_LinesbookImport;
DROP VIEW v_SR_AccountMovement;

CREATE VIEW v_SR_AccountMovement AS
SELECT j.KuFangBM, j.RQ, j.ShangPinBM, coalesce(a.ShangPinMC, j.ShangPinMC) AS ShangPinMC,
       lb.DaiMaMC AS LBMC,
       CASE j.DanJuLB
           WHEN 1 THEN CASE WHEN i.ChuKuDW IS NULL OR i.ChuKuDW = '' THEN NULL
                            WHEN ik.KuFangLB = 0 AND i.RuKuLB IN (0, 1) THEN isup.GongYingSMC
                            ELSE ik2.KuFangMC END
           WHEN 2 THEN CASE WHEN e.RuKuDW IS NULL OR e.RuKuDW = '' THEN NULL
                            WHEN ek.KuFangLB = 0 AND e.ChuKuLB = 5 THEN esup.GongYingSMC
                            ELSE ek2.KuFangMC END
       END AS ChuRuKuDW,
       j.PiHao, j.DanWei, j.ShuLiang, j.CBDJ, j.LingShouDJ,
       a.LeiBieBM, a.MingXiLBBM, a.PinYinMa,
       j.FangXiang, j.DanJuLB, j.YeWuLB, j.DanJuHM, j.QiJianBM
FROM SR_AccountSum j
LEFT JOIN SR_Sys_Article a ON a.ShangPinBM = j.ShangPinBM
LEFT JOIN SR_Sys_PubCode lb ON lb.ShangJiBM = CASE j.DanJuLB WHEN 1 THEN 8 WHEN 3 THEN 12 ELSE 10 END
                           AND lb.DaiMaBM = CAST(j.YeWuLB AS TEXT)
LEFT JOIN SR_Import i ON j.DanJuLB = 1 AND i.RuKuDH = j.DanJuHM
LEFT JOIN SR_Sys_StoreRoom ik ON ik.KuFangBM = i.KuFangBM
LEFT JOIN SR_Sys_StoreRoom ik2 ON ik2.KuFangBM = i.ChuKuDW
LEFT JOIN SR_Sys_Supplier isup ON isup.GongYingSBM = i.ChuKuDW
LEFT JOIN SR_Export e ON j.DanJuLB = 2 AND e.ChuKuDH = j.DanJuHM
LEFT JOIN SR_Sys_StoreRoom ek ON ek.KuFangBM = e.KuFangBM
LEFT JOIN SR_Sys_StoreRoom ek2 ON ek2.KuFangBM = e.RuKuDW
LEFT JOIN SR_Sys_Supplier esup ON esup.GongYingSBM = e.RuKuDW;

CREATE VIEW v_SR_LinesbookExport AS
SELECT * FROM v_SR_AccountMovement WHERE FangXiang = 0;

CREATE VIEW v_SR_LinesbookImport AS
SELECT * FROM v_SR_AccountMovement WHERE FangXiang = 1;
