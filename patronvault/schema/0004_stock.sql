-- The stock programs' tables and views.
--
-- Decimals (quantities, package sizes, prices, costs and amounts) are exact:
-- BIGINT counts of ten-thousandths, 12.5 is stored as 125000. The CHECK
-- "x = CAST(x AS BIGINT)" refuses anything that is not such an integer.
-- Views compute with the registered functions dec_mul, dec_div, dec_muldiv
-- and dec_round (DecimalSqlFunctions.h), never with "/" or REAL arithmetic.
-- Amounts are the exact products rounded once to 2 decimals, still counted
-- in ten-thousandths.
-- Codes compare without regard to case (COLLATE NOCASE).
-- Date-times are text 'yyyy-MM-dd HH:mm:ss', expiry dates 'yyyy-MM-dd'.
-- QiJianBM is one blank for the current period.

-- Switches: one row per parameter code, the value compared as text.
CREATE TABLE SR_Sys_Config (
    CanShuBM VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    CanShuZhi VARCHAR(50)
);

-- Code lists: ShangJiBM is the list number, DaiMaBM the decimal text of the value.
CREATE TABLE SR_Sys_PubCode (
    ShangJiBM INTEGER NOT NULL,
    DaiMaBM VARCHAR(10) COLLATE NOCASE NOT NULL,
    DaiMaMC VARCHAR(50) NOT NULL,
    ZhuXiaoBZ INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (ShangJiBM, DaiMaBM)
);

-- Users of the stock programs.
CREATE TABLE SR_Sys_User (
    YongHuBM VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    YongHuXM VARCHAR(20) NOT NULL,
    ZhuXiaoBZ INTEGER NOT NULL DEFAULT 0
);

-- Warehouses. KuFangLB 0 main (packages), 1 sales (small units);
-- ChuKuFS 0 plain, other batch-managed; JiJiaFS 0 no costs, 1 one cost per
-- goods (SR_Store), 2-5 cost per batch (SR_StoreBatch).
CREATE TABLE SR_Sys_StoreRoom (
    KuFangBM VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    KuFangMC VARCHAR(50) NOT NULL,
    KuFangZG VARCHAR(10) COLLATE NOCASE,
    KuFangLB INTEGER NOT NULL,
    ChuKuFS INTEGER NOT NULL DEFAULT 0,
    JiJiaFS INTEGER NOT NULL DEFAULT 0,
    QiYongBZ INTEGER NOT NULL DEFAULT 1,
    ZhuXiaoBZ INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE SR_Sys_Supplier (
    GongYingSBM VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    GongYingSMC VARCHAR(50) NOT NULL,
    ZhuXiaoBZ INTEGER NOT NULL DEFAULT 0
);

-- Goods categories, two levels: a top-level category has an empty or null
-- ShangJiBM, a detail category the code of its top-level category.
CREATE TABLE SR_Sys_CheckItem (
    LeiBieBM VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    LeiBieMC VARCHAR(50) NOT NULL,
    ShangJiBM VARCHAR(10) COLLATE NOCASE,
    HeSuanJB VARCHAR(10)
);

-- Goods. BaoZhuang: small units per package, a whole number above 0;
-- LingShouDJ: retail price per package. The goods the front desk sells carry
-- its item code (T_菜品库.菜品代码) as ShangPinBM.
CREATE TABLE SR_Sys_Article (
    ShangPinBM VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY CHECK (length(ShangPinBM) <= 10),
    ShangPinMC VARCHAR(50) NOT NULL CHECK (length(ShangPinMC) <= 50),
    DanWei VARCHAR(10) CHECK (length(DanWei) <= 10),
    XiaoDanWei VARCHAR(10) CHECK (length(XiaoDanWei) <= 10),
    BaoZhuang BIGINT NOT NULL DEFAULT 10000
        CHECK (BaoZhuang = CAST(BaoZhuang AS BIGINT) AND BaoZhuang > 0 AND BaoZhuang % 10000 = 0),
    LingShouDJ BIGINT NOT NULL DEFAULT 0 CHECK (LingShouDJ = CAST(LingShouDJ AS BIGINT)),
    PinYinMa VARCHAR(20),
    WuBiMa VARCHAR(20),
    ZiDingMa VARCHAR(20),
    LeiBieBM VARCHAR(10) COLLATE NOCASE,
    MingXiLBBM VARCHAR(10) COLLATE NOCASE,
    ZhuXiaoBZ INTEGER NOT NULL DEFAULT 0
);

-- Periods: the name of a QiJianBM.
CREATE TABLE SR_Sys_Period (
    QiJianBM VARCHAR(10) NOT NULL PRIMARY KEY,
    QiJianMC VARCHAR(20) NOT NULL
);

-- Bill number series of sp_SR_GetSerialNo: the last number handed out per
-- prefix, as its date and its sequence number within that date.
CREATE TABLE SR_Sys_SerialNo (
    QianZhui VARCHAR(2) NOT NULL PRIMARY KEY,
    RiQi VARCHAR(8) NOT NULL,
    LiuShuiXL INTEGER NOT NULL
);

-- Stock per warehouse and goods, in the warehouse's unit. Rebuilt from the
-- earlier SR_Store with the cost and retail price per unit; rows stay when
-- the stock reaches 0.
CREATE TABLE SR_Store_Rebuilt (
    KuFangBM VARCHAR(10) COLLATE NOCASE NOT NULL,
    ShangPinBM VARCHAR(10) COLLATE NOCASE NOT NULL CHECK (length(ShangPinBM) <= 10),
    KuCunShu BIGINT NOT NULL DEFAULT 0 CHECK (KuCunShu = CAST(KuCunShu AS BIGINT)),
    ChengBenDJ BIGINT NOT NULL DEFAULT 0 CHECK (ChengBenDJ = CAST(ChengBenDJ AS BIGINT)),
    LingShouDJ BIGINT CHECK (LingShouDJ = CAST(LingShouDJ AS BIGINT)),
    PRIMARY KEY (KuFangBM, ShangPinBM)
);
INSERT INTO SR_Store_Rebuilt (KuFangBM, ShangPinBM, KuCunShu)
    SELECT KuFangBM, ShangPinBM, KuCunShu FROM SR_Store;
DROP TABLE SR_Store;
ALTER TABLE SR_Store_Rebuilt RENAME TO SR_Store;

-- Stock per batch. In a batch-managed warehouse SR_Store.KuCunShu is the sum
-- of the goods' batches. RuKuXL orders the batches by receipt.
CREATE TABLE SR_StoreBatch (
    KuFangBM VARCHAR(10) COLLATE NOCASE NOT NULL,
    ShangPinBM VARCHAR(10) COLLATE NOCASE NOT NULL,
    PiHao VARCHAR(20) COLLATE NOCASE NOT NULL CHECK (length(PiHao) <= 20),
    XiaoQi VARCHAR(10),
    ChengBenDJ BIGINT NOT NULL DEFAULT 0 CHECK (ChengBenDJ = CAST(ChengBenDJ AS BIGINT)),
    KuCunShu BIGINT NOT NULL DEFAULT 0 CHECK (KuCunShu = CAST(KuCunShu AS BIGINT)),
    RuKuRQ VARCHAR(19),
    RuKuXL INTEGER NOT NULL,
    PRIMARY KEY (KuFangBM, ShangPinBM, PiHao),
    FOREIGN KEY (KuFangBM, ShangPinBM) REFERENCES SR_Store (KuFangBM, ShangPinBM)
);
CREATE INDEX IX_SR_StoreBatch_RuKuXL ON SR_StoreBatch (KuFangBM, ShangPinBM, RuKuXL);

-- Stock-out bills. ChuKuLB 0 requisition, 1 transfer, 2 other, 3 sales,
-- 4 loss, 5 return; DanJuZT 0 normal, 1 voided, 2 approved, 3 executed.
CREATE TABLE SR_Export (
    ChuKuDH VARCHAR(13) COLLATE NOCASE NOT NULL PRIMARY KEY CHECK (length(ChuKuDH) <= 13),
    KuFangBM VARCHAR(10) COLLATE NOCASE NOT NULL,
    ChuKuLB INTEGER NOT NULL CHECK (ChuKuLB BETWEEN 0 AND 5),
    RuKuDW VARCHAR(10) COLLATE NOCASE,
    LaiYuanDH VARCHAR(20) COLLATE NOCASE,
    KuFangZG VARCHAR(10) COLLATE NOCASE,
    ChuKuR VARCHAR(10) COLLATE NOCASE,
    ChuKuRQ VARCHAR(19),
    ShuoMing VARCHAR(255),
    ZhiDanR VARCHAR(10) COLLATE NOCASE NOT NULL,
    ZhiDanRQ VARCHAR(19) NOT NULL,
    ShenHeR VARCHAR(10) COLLATE NOCASE,
    ShenHeRQ VARCHAR(19),
    DanJuZT INTEGER NOT NULL DEFAULT 0 CHECK (DanJuZT BETWEEN 0 AND 3),
    QiJianBM VARCHAR(10) NOT NULL DEFAULT ' '
);
CREATE INDEX IX_SR_Export_List ON SR_Export (KuFangBM, ChuKuLB, DanJuZT);
CREATE INDEX IX_SR_Export_RuKuDW ON SR_Export (RuKuDW, ChuKuLB, DanJuZT);

-- Plain lines of stock-out types 0-3.
CREATE TABLE SR_ExportDetail (
    ChuKuDH VARCHAR(13) COLLATE NOCASE NOT NULL REFERENCES SR_Export (ChuKuDH),
    MingXiXL INTEGER NOT NULL,
    ShangPinBM VARCHAR(10) COLLATE NOCASE NOT NULL CHECK (length(ShangPinBM) <= 10),
    ShangPinMC VARCHAR(50) NOT NULL CHECK (length(ShangPinMC) <= 50),
    DanWei VARCHAR(10) CHECK (length(DanWei) <= 10),
    LingShouDJ BIGINT NOT NULL CHECK (LingShouDJ = CAST(LingShouDJ AS BIGINT)),
    ShuLiang BIGINT NOT NULL CHECK (ShuLiang = CAST(ShuLiang AS BIGINT)),
    BeiZhu VARCHAR(255) CHECK (length(BeiZhu) <= 255),
    PRIMARY KEY (ChuKuDH, MingXiXL)
);

-- Batch lines: entered for types 4 and 5, written by the approval for 0-3.
-- MingXiXL numbers the goods of the bill, PiCiXL the batches of one goods.
CREATE TABLE SR_ExportDetailBatch (
    ChuKuDH VARCHAR(13) COLLATE NOCASE NOT NULL REFERENCES SR_Export (ChuKuDH),
    MingXiXL INTEGER NOT NULL,
    PiCiXL INTEGER NOT NULL,
    ShangPinBM VARCHAR(10) COLLATE NOCASE NOT NULL CHECK (length(ShangPinBM) <= 10),
    ShangPinMC VARCHAR(50) NOT NULL CHECK (length(ShangPinMC) <= 50),
    DanWei VARCHAR(10) CHECK (length(DanWei) <= 10),
    PiHao VARCHAR(20) COLLATE NOCASE CHECK (length(PiHao) <= 20),
    XiaoQi VARCHAR(10),
    CanKaoCBDJ BIGINT CHECK (CanKaoCBDJ = CAST(CanKaoCBDJ AS BIGINT)),
    ChuKuCBDJ BIGINT NOT NULL CHECK (ChuKuCBDJ = CAST(ChuKuCBDJ AS BIGINT)),
    LingShouDJ BIGINT NOT NULL CHECK (LingShouDJ = CAST(LingShouDJ AS BIGINT)),
    BeiZhu VARCHAR(255) CHECK (length(BeiZhu) <= 255),
    ShuLiang BIGINT NOT NULL CHECK (ShuLiang = CAST(ShuLiang AS BIGINT)),
    PRIMARY KEY (ChuKuDH, MingXiXL, PiCiXL)
);

-- Stock-in bills. RuKuLB 0 direct, 1 purchase, 2 requisition, 3 transfer,
-- 4 return; DanJuZT 0 normal, 1 voided, 2 approved.
CREATE TABLE SR_Import (
    RuKuDH VARCHAR(13) COLLATE NOCASE NOT NULL PRIMARY KEY CHECK (length(RuKuDH) <= 13),
    KuFangBM VARCHAR(10) COLLATE NOCASE NOT NULL,
    RuKuLB INTEGER NOT NULL CHECK (RuKuLB BETWEEN 0 AND 4),
    ChuKuDW VARCHAR(10) COLLATE NOCASE,
    LaiYuanDH VARCHAR(20) COLLATE NOCASE,
    KuFangZG VARCHAR(10) COLLATE NOCASE,
    YanShouR VARCHAR(10) COLLATE NOCASE,
    YanShouRQ VARCHAR(19),
    ShuoMing VARCHAR(255),
    ZhiDanR VARCHAR(10) COLLATE NOCASE NOT NULL,
    ZhiDanRQ VARCHAR(19) NOT NULL,
    ShenHeR VARCHAR(10) COLLATE NOCASE,
    ShenHeRQ VARCHAR(19),
    DanJuZT INTEGER NOT NULL DEFAULT 0 CHECK (DanJuZT BETWEEN 0 AND 2),
    QiJianBM VARCHAR(10) NOT NULL DEFAULT ' '
);
CREATE INDEX IX_SR_Import_List ON SR_Import (KuFangBM, RuKuLB, DanJuZT);

CREATE TABLE SR_ImportDetail (
    RuKuDH VARCHAR(13) COLLATE NOCASE NOT NULL REFERENCES SR_Import (RuKuDH),
    MingXiXL INTEGER NOT NULL,
    ShangPinBM VARCHAR(10) COLLATE NOCASE NOT NULL CHECK (length(ShangPinBM) <= 10),
    ShangPinMC VARCHAR(50) NOT NULL CHECK (length(ShangPinMC) <= 50),
    DanWei VARCHAR(10) CHECK (length(DanWei) <= 10),
    PiHao VARCHAR(20) COLLATE NOCASE CHECK (length(PiHao) <= 20),
    XiaoQi VARCHAR(10),
    ShuLiang BIGINT NOT NULL CHECK (ShuLiang = CAST(ShuLiang AS BIGINT)),
    CanKaoCBDJ BIGINT CHECK (CanKaoCBDJ = CAST(CanKaoCBDJ AS BIGINT)),
    RuKuCBDJ BIGINT CHECK (RuKuCBDJ = CAST(RuKuCBDJ AS BIGINT)),
    LingShouDJ BIGINT NOT NULL CHECK (LingShouDJ = CAST(LingShouDJ AS BIGINT)),
    BeiZhu VARCHAR(255) CHECK (length(BeiZhu) <= 255),
    PRIMARY KEY (RuKuDH, MingXiXL)
);

-- Stock-take bills. PanDianLB 0 opening, 1 period, 2 closing count;
-- DanJuZT 0 normal, 1 voided, 2 approved.
CREATE TABLE SR_Tallybook (
    PanDianDH VARCHAR(13) COLLATE NOCASE NOT NULL PRIMARY KEY CHECK (length(PanDianDH) <= 13),
    KuFangBM VARCHAR(10) COLLATE NOCASE NOT NULL,
    PanDianLB INTEGER NOT NULL CHECK (PanDianLB BETWEEN 0 AND 2),
    KuFangZG VARCHAR(10) COLLATE NOCASE,
    PanDianR VARCHAR(10) COLLATE NOCASE,
    PanDianRQ VARCHAR(19),
    ShuoMing VARCHAR(255),
    ZhiDanR VARCHAR(10) COLLATE NOCASE NOT NULL,
    ZhiDanRQ VARCHAR(19) NOT NULL,
    ShenHeR VARCHAR(10) COLLATE NOCASE,
    ShenHeRQ VARCHAR(19),
    DanJuZT INTEGER NOT NULL DEFAULT 0 CHECK (DanJuZT BETWEEN 0 AND 2),
    QiJianBM VARCHAR(10) NOT NULL DEFAULT ' '
);
CREATE INDEX IX_SR_Tallybook_List ON SR_Tallybook (KuFangBM, PanDianLB, DanJuZT);

CREATE TABLE SR_TallybookDetail (
    PanDianDH VARCHAR(13) COLLATE NOCASE NOT NULL REFERENCES SR_Tallybook (PanDianDH),
    MingXiXL INTEGER NOT NULL,
    ShangPinBM VARCHAR(10) COLLATE NOCASE NOT NULL CHECK (length(ShangPinBM) <= 10),
    ShangPinMC VARCHAR(50) NOT NULL CHECK (length(ShangPinMC) <= 50),
    DanWei VARCHAR(10) CHECK (length(DanWei) <= 10),
    PiHao VARCHAR(20) COLLATE NOCASE CHECK (length(PiHao) <= 20),
    XiaoQi VARCHAR(10),
    ChengBenDJ BIGINT CHECK (ChengBenDJ = CAST(ChengBenDJ AS BIGINT)),
    LingShouDJ BIGINT NOT NULL CHECK (LingShouDJ = CAST(LingShouDJ AS BIGINT)),
    ZhangMianShu BIGINT CHECK (ZhangMianShu = CAST(ZhangMianShu AS BIGINT)),
    ShiJiShu BIGINT NOT NULL CHECK (ShiJiShu = CAST(ShiJiShu AS BIGINT)),
    PRIMARY KEY (PanDianDH, MingXiXL)
);

-- Stock requests of other warehouses (sources of stock-out types 0 and 1),
-- kept outside the programs. ShenQingLB 0 requisition (quantities in small
-- units), 1 transfer; ChuKuDW the warehouse asked to issue; DanJuZT 2
-- approved and open, 3 consumed.
CREATE TABLE SR_Request (
    ShenQingDH VARCHAR(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
    ShenQingLB INTEGER NOT NULL CHECK (ShenQingLB IN (0, 1)),
    KuFangBM VARCHAR(10) COLLATE NOCASE NOT NULL,
    ChuKuDW VARCHAR(10) COLLATE NOCASE NOT NULL,
    ShenQingR VARCHAR(10) COLLATE NOCASE,
    ShenQingRQ VARCHAR(19),
    ShuoMing VARCHAR(255),
    DanJuZT INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IX_SR_Request_ChuKuDW ON SR_Request (ChuKuDW, ShenQingLB, DanJuZT);

CREATE TABLE SR_RequestDetail (
    ShenQingDH VARCHAR(20) COLLATE NOCASE NOT NULL REFERENCES SR_Request (ShenQingDH),
    MingXiXL INTEGER NOT NULL,
    ShangPinBM VARCHAR(10) COLLATE NOCASE NOT NULL CHECK (length(ShangPinBM) <= 10),
    ShuLiang BIGINT NOT NULL CHECK (ShuLiang = CAST(ShuLiang AS BIGINT)),
    BeiZhu VARCHAR(255) CHECK (length(BeiZhu) <= 255),
    PRIMARY KEY (ShenQingDH, MingXiXL)
);

-- Purchase orders (source of stock-in type 1), kept outside the programs.
-- Quantities in packages; DanJuZT 2 approved and open, 3 consumed.
CREATE TABLE SR_PurchasePlan (
    CaiGouDH VARCHAR(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
    KuFangBM VARCHAR(10) COLLATE NOCASE NOT NULL,
    GongYingSBM VARCHAR(10) COLLATE NOCASE,
    CaiGouR VARCHAR(10) COLLATE NOCASE,
    CaiGouRQ VARCHAR(19),
    ShuoMing VARCHAR(255),
    DanJuZT INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IX_SR_PurchasePlan_KuFangBM ON SR_PurchasePlan (KuFangBM, DanJuZT);

CREATE TABLE SR_PurchasePlanDetail (
    CaiGouDH VARCHAR(20) COLLATE NOCASE NOT NULL REFERENCES SR_PurchasePlan (CaiGouDH),
    MingXiXL INTEGER NOT NULL,
    ShangPinBM VARCHAR(10) COLLATE NOCASE NOT NULL CHECK (length(ShangPinBM) <= 10),
    ShuLiang BIGINT NOT NULL CHECK (ShuLiang = CAST(ShuLiang AS BIGINT)),
    BeiZhu VARCHAR(255) CHECK (length(BeiZhu) <= 255),
    PRIMARY KEY (CaiGouDH, MingXiXL)
);

-- The account books: one row per stock movement of a goods (and batch) in a
-- warehouse, written by whatever changes SR_Store: the approvals and the
-- front desk's settlement. FangXiang 1 receipt, 0 issue. DanJuLB names the
-- document kind: 1 stock-in bill, 2 stock-out bill, 3 stock-take bill,
-- 4 front-desk sale (DanJuHM its 帐单号); YeWuLB its type (RuKuLB, ChuKuLB,
-- PanDianLB; 3 for a sale). ShuLiang is in the warehouse's unit, CBDJ the
-- cost and LingShouDJ the retail price per unit. RQ is the moment the stock
-- changed. QiJianBM ' ' is the current period.
CREATE TABLE SR_AccountSum (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    KuFangBM VARCHAR(10) COLLATE NOCASE NOT NULL,
    QiJianBM VARCHAR(10) NOT NULL DEFAULT ' ',
    RQ VARCHAR(19) NOT NULL,
    FangXiang INTEGER NOT NULL CHECK (FangXiang IN (0, 1)),
    DanJuLB INTEGER NOT NULL CHECK (DanJuLB BETWEEN 1 AND 4),
    YeWuLB INTEGER NOT NULL,
    DanJuHM VARCHAR(20) COLLATE NOCASE NOT NULL,
    MingXiXL INTEGER,
    ShangPinBM VARCHAR(10) COLLATE NOCASE NOT NULL,
    ShangPinMC VARCHAR(50),
    DanWei VARCHAR(10),
    PiHao VARCHAR(20) COLLATE NOCASE,
    ShuLiang BIGINT NOT NULL CHECK (ShuLiang = CAST(ShuLiang AS BIGINT)),
    CBDJ BIGINT NOT NULL DEFAULT 0 CHECK (CBDJ = CAST(CBDJ AS BIGINT)),
    LingShouDJ BIGINT NOT NULL DEFAULT 0 CHECK (LingShouDJ = CAST(LingShouDJ AS BIGINT))
);
CREATE INDEX IX_SR_AccountSum_Period ON SR_AccountSum (KuFangBM, QiJianBM);
CREATE INDEX IX_SR_AccountSum_RQ ON SR_AccountSum (KuFangBM, RQ);

-- Reference data every database carries.
INSERT INTO SR_Sys_Config (CanShuBM, CanShuZhi) VALUES ('00005', '0');
INSERT INTO SR_Sys_Config (CanShuBM, CanShuZhi) VALUES ('00006', '0');

INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (8, '0', '直接入库');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (8, '1', '采购入库');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (8, '2', '领用入库');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (8, '3', '调拨入库');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (8, '4', '退货入库');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (9, '0', '正常');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (9, '1', '作废');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (9, '2', '已审核');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (10, '0', '领用出库');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (10, '1', '调拨出库');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (10, '2', '其他出库');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (10, '3', '销售出库');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (10, '4', '报损出库');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (10, '5', '退货出库');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (11, '0', '正常');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (11, '1', '作废');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (11, '2', '已审核');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (11, '3', '已执行');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (12, '0', '期初盘点');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (12, '1', '期间盘点');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (12, '2', '期末盘点');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (13, '0', '正常');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (13, '1', '作废');
INSERT INTO SR_Sys_PubCode (ShangJiBM, DaiMaBM, DaiMaMC) VALUES (13, '2', '已审核');

INSERT INTO SR_Sys_Period (QiJianBM, QiJianMC) VALUES (' ', '当前期间');

-- The front desk starts every stock program for its sales warehouse "00001"
-- and the stock user "1".
INSERT INTO SR_Sys_User (YongHuBM, YongHuXM) VALUES ('1', '系统管理员');
INSERT INTO SR_Sys_StoreRoom (KuFangBM, KuFangMC, KuFangZG, KuFangLB, ChuKuFS, JiJiaFS, QiYongBZ, ZhuXiaoBZ)
    VALUES ('00001', '吧台', '1', 1, 0, 1, 1, 0);

-- Views.

CREATE VIEW v_SR_Sys_User AS
SELECT YongHuBM, YongHuXM, ZhuXiaoBZ FROM SR_Sys_User;

CREATE VIEW v_SR_Sys_StoreRoom AS
SELECT r.KuFangBM, r.KuFangMC, r.KuFangZG, u.YongHuXM AS KuFangZGMC,
       r.KuFangLB, r.ChuKuFS, r.JiJiaFS, r.QiYongBZ, r.ZhuXiaoBZ
FROM SR_Sys_StoreRoom r
LEFT JOIN SR_Sys_User u ON u.YongHuBM = r.KuFangZG;

CREATE VIEW v_SR_Sys_Article AS
SELECT ShangPinBM, ShangPinMC, DanWei, XiaoDanWei, BaoZhuang, LingShouDJ,
       PinYinMa, WuBiMa, ZiDingMa, LeiBieBM, MingXiLBBM, ZhuXiaoBZ
FROM SR_Sys_Article;

CREATE VIEW v_SR_Sys_CheckItem AS
SELECT LeiBieBM, LeiBieMC, ShangJiBM, HeSuanJB FROM SR_Sys_CheckItem;

-- One row per goods of a warehouse. The cost amount of a warehouse with
-- costs per batch is the sum of its batches' amounts.
CREATE VIEW v_SR_Store AS
SELECT s.KuFangBM, s.ShangPinBM, a.ShangPinMC,
       CASE r.KuFangLB WHEN 1 THEN a.XiaoDanWei ELSE a.DanWei END AS DanWei,
       s.ChengBenDJ, s.LingShouDJ, s.KuCunShu,
       CASE WHEN r.ChuKuFS <> 0 AND r.JiJiaFS BETWEEN 2 AND 5
            THEN coalesce((SELECT sum(dec_mul(b.KuCunShu, b.ChengBenDJ, 2))
                           FROM SR_StoreBatch b
                           WHERE b.KuFangBM = s.KuFangBM AND b.ShangPinBM = s.ShangPinBM), 0)
            ELSE dec_mul(s.KuCunShu, s.ChengBenDJ, 2) END AS ChengBenJE,
       dec_mul(s.KuCunShu, s.LingShouDJ, 2) AS LingShouJE,
       a.LeiBieBM, a.MingXiLBBM, a.PinYinMa
FROM SR_Store s
LEFT JOIN SR_Sys_StoreRoom r ON r.KuFangBM = s.KuFangBM
LEFT JOIN SR_Sys_Article a ON a.ShangPinBM = s.ShangPinBM;

CREATE VIEW v_SR_StoreBatch AS
SELECT b.KuFangBM, b.ShangPinBM, b.PiHao, b.XiaoQi, b.ChengBenDJ, b.KuCunShu,
       dec_mul(b.KuCunShu, b.ChengBenDJ, 2) AS ChengBenJE,
       b.RuKuRQ, b.RuKuXL
FROM SR_StoreBatch b;

-- The counterpart RuKuDW is a supplier for a return (type 5) of a main
-- warehouse and a warehouse otherwise.
CREATE VIEW v_SR_Export AS
SELECT e.*,
       k.KuFangMC,
       lb.DaiMaMC AS ChuKuLBMC,
       CASE WHEN e.RuKuDW IS NULL OR e.RuKuDW = '' THEN NULL
            WHEN k.KuFangLB = 0 AND e.ChuKuLB = 5 THEN sup.GongYingSMC
            ELSE k2.KuFangMC END AS RuKuDWMC,
       u1.YongHuXM AS ChuKuRMC, u2.YongHuXM AS ZhiDanRMC,
       u3.YongHuXM AS KuFangZGMC, u4.YongHuXM AS ShenHeRMC,
       zt.DaiMaMC AS DanJuZTMC, p.QiJianMC
FROM SR_Export e
LEFT JOIN SR_Sys_StoreRoom k ON k.KuFangBM = e.KuFangBM
LEFT JOIN SR_Sys_StoreRoom k2 ON k2.KuFangBM = e.RuKuDW
LEFT JOIN SR_Sys_Supplier sup ON sup.GongYingSBM = e.RuKuDW
LEFT JOIN SR_Sys_PubCode lb ON lb.ShangJiBM = 10 AND lb.DaiMaBM = CAST(e.ChuKuLB AS TEXT)
LEFT JOIN SR_Sys_PubCode zt ON zt.ShangJiBM = 11 AND zt.DaiMaBM = CAST(e.DanJuZT AS TEXT)
LEFT JOIN SR_Sys_User u1 ON u1.YongHuBM = e.ChuKuR
LEFT JOIN SR_Sys_User u2 ON u2.YongHuBM = e.ZhiDanR
LEFT JOIN SR_Sys_User u3 ON u3.YongHuBM = e.KuFangZG
LEFT JOIN SR_Sys_User u4 ON u4.YongHuBM = e.ShenHeR
LEFT JOIN SR_Sys_Period p ON p.QiJianBM = e.QiJianBM;

CREATE VIEW v_SR_ExportDetail AS
SELECT d.*, dec_mul(d.LingShouDJ, d.ShuLiang, 2) AS LingShouJE
FROM SR_ExportDetail d;

CREATE VIEW v_SR_ExportDetailBatch AS
SELECT d.*,
       dec_mul(d.CanKaoCBDJ, d.ShuLiang, 2) AS CanKaoCBJE,
       dec_mul(d.ChuKuCBDJ, d.ShuLiang, 2) AS ChuKuCBJE,
       dec_mul(d.LingShouDJ, d.ShuLiang, 2) AS LingShouJE
FROM SR_ExportDetailBatch d;

-- The counterpart ChuKuDW is a supplier for a direct or purchase stock-in
-- (types 0, 1) of a main warehouse and a warehouse otherwise.
CREATE VIEW v_SR_Import AS
SELECT i.*,
       k.KuFangMC,
       lb.DaiMaMC AS RuKuLBMC,
       CASE WHEN i.ChuKuDW IS NULL OR i.ChuKuDW = '' THEN NULL
            WHEN k.KuFangLB = 0 AND i.RuKuLB IN (0, 1) THEN sup.GongYingSMC
            ELSE k2.KuFangMC END AS ChuKuDWMC,
       u1.YongHuXM AS YanShouRMC, u2.YongHuXM AS ZhiDanRMC,
       u3.YongHuXM AS KuFangZGMC, u4.YongHuXM AS ShenHeRMC,
       zt.DaiMaMC AS DanJuZTMC, p.QiJianMC
FROM SR_Import i
LEFT JOIN SR_Sys_StoreRoom k ON k.KuFangBM = i.KuFangBM
LEFT JOIN SR_Sys_StoreRoom k2 ON k2.KuFangBM = i.ChuKuDW
LEFT JOIN SR_Sys_Supplier sup ON sup.GongYingSBM = i.ChuKuDW
LEFT JOIN SR_Sys_PubCode lb ON lb.ShangJiBM = 8 AND lb.DaiMaBM = CAST(i.RuKuLB AS TEXT)
LEFT JOIN SR_Sys_PubCode zt ON zt.ShangJiBM = 9 AND zt.DaiMaBM = CAST(i.DanJuZT AS TEXT)
LEFT JOIN SR_Sys_User u1 ON u1.YongHuBM = i.YanShouR
LEFT JOIN SR_Sys_User u2 ON u2.YongHuBM = i.ZhiDanR
LEFT JOIN SR_Sys_User u3 ON u3.YongHuBM = i.KuFangZG
LEFT JOIN SR_Sys_User u4 ON u4.YongHuBM = i.ShenHeR
LEFT JOIN SR_Sys_Period p ON p.QiJianBM = i.QiJianBM;

CREATE VIEW v_SR_ImportDetail AS
SELECT d.*,
       dec_mul(d.CanKaoCBDJ, d.ShuLiang, 2) AS CanKaoCBJE,
       dec_mul(d.RuKuCBDJ, d.ShuLiang, 2) AS RuKuCBJE,
       dec_mul(d.LingShouDJ, d.ShuLiang, 2) AS LingShouJE
FROM SR_ImportDetail d;

CREATE VIEW v_SR_Tallybook AS
SELECT t.*,
       k.KuFangMC,
       lb.DaiMaMC AS PanDianLBMC,
       u1.YongHuXM AS PanDianRMC, u2.YongHuXM AS ZhiDanRMC,
       u3.YongHuXM AS KuFangZGMC, u4.YongHuXM AS ShenHeRMC,
       zt.DaiMaMC AS DanJuZTMC, p.QiJianMC
FROM SR_Tallybook t
LEFT JOIN SR_Sys_StoreRoom k ON k.KuFangBM = t.KuFangBM
LEFT JOIN SR_Sys_PubCode lb ON lb.ShangJiBM = 12 AND lb.DaiMaBM = CAST(t.PanDianLB AS TEXT)
LEFT JOIN SR_Sys_PubCode zt ON zt.ShangJiBM = 13 AND zt.DaiMaBM = CAST(t.DanJuZT AS TEXT)
LEFT JOIN SR_Sys_User u1 ON u1.YongHuBM = t.PanDianR
LEFT JOIN SR_Sys_User u2 ON u2.YongHuBM = t.ZhiDanR
LEFT JOIN SR_Sys_User u3 ON u3.YongHuBM = t.KuFangZG
LEFT JOIN SR_Sys_User u4 ON u4.YongHuBM = t.ShenHeR
LEFT JOIN SR_Sys_Period p ON p.QiJianBM = t.QiJianBM;

-- Amounts from the quantities as stored (a counted fraction included).
CREATE VIEW v_SR_TallybookDetail AS
SELECT d.*,
       dec_mul(d.ZhangMianShu, d.ChengBenDJ, 2) AS ZhangMianCBJE,
       dec_mul(d.ShiJiShu, d.ChengBenDJ, 2) AS ShiJiCBJE,
       dec_mul(d.ZhangMianShu, d.LingShouDJ, 2) AS ZhangMianLSJE,
       dec_mul(d.ShiJiShu, d.LingShouDJ, 2) AS ShiJiLSJE,
       dec_mul(d.ShiJiShu - d.ZhangMianShu, d.ChengBenDJ, 2) AS ChengBenYKJE,
       dec_mul(d.ShiJiShu - d.ZhangMianShu, d.LingShouDJ, 2) AS LingShouYKJE
FROM SR_TallybookDetail d;

CREATE VIEW v_SR_Request AS
SELECT r.ShenQingDH, r.ShenQingLB, r.KuFangBM, k.KuFangMC,
       r.ShenQingR, u.YongHuXM AS ShenQingRMC, r.ShenQingRQ, r.ShuoMing,
       r.ChuKuDW, r.DanJuZT
FROM SR_Request r
LEFT JOIN SR_Sys_StoreRoom k ON k.KuFangBM = r.KuFangBM
LEFT JOIN SR_Sys_User u ON u.YongHuBM = r.ShenQingR;

CREATE VIEW v_SR_PurchasePlan AS
SELECT p.CaiGouDH, p.GongYingSBM, s.GongYingSMC, p.CaiGouR, u.YongHuXM AS CaiGouRMC,
       p.CaiGouRQ, p.ShuoMing, p.KuFangBM, p.DanJuZT
FROM SR_PurchasePlan p
LEFT JOIN SR_Sys_Supplier s ON s.GongYingSBM = p.GongYingSBM
LEFT JOIN SR_Sys_User u ON u.YongHuBM = p.CaiGouR;

-- Movements of the account books with their names. LBMC is the name of the
-- document's type from its code list (a sale as stock-out type 3),
-- ChuRuKuDW the counterpart's name of a stock-in or stock-out bill.
CREATE VIEW v_SR_AccountMovement AS
SELECT j.KuFangBM, j.RQ, j.ShangPinBM, coalesce(a.ShangPinMC, j.ShangPinMC) AS ShangPinMC,
       lb.DaiMaMC AS LBMC,
       CASE j.DanJuLB WHEN 1 THEN i.ChuKuDWMC WHEN 2 THEN e.RuKuDWMC END AS ChuRuKuDW,
       j.PiHao, j.DanWei, j.ShuLiang, j.CBDJ, j.LingShouDJ,
       a.LeiBieBM, a.MingXiLBBM, a.PinYinMa,
       j.FangXiang, j.DanJuLB, j.YeWuLB, j.DanJuHM, j.QiJianBM
FROM SR_AccountSum j
LEFT JOIN SR_Sys_Article a ON a.ShangPinBM = j.ShangPinBM
LEFT JOIN SR_Sys_PubCode lb ON lb.ShangJiBM = CASE j.DanJuLB WHEN 1 THEN 8 WHEN 3 THEN 12 ELSE 10 END
                           AND lb.DaiMaBM = CAST(j.YeWuLB AS TEXT)
LEFT JOIN v_SR_Import i ON j.DanJuLB = 1 AND i.RuKuDH = j.DanJuHM
LEFT JOIN v_SR_Export e ON j.DanJuLB = 2 AND e.ChuKuDH = j.DanJuHM;

CREATE VIEW v_SR_LinesbookExport AS
SELECT * FROM v_SR_AccountMovement WHERE FangXiang = 0;

CREATE VIEW v_SR_LinesbookImport AS
SELECT * FROM v_SR_AccountMovement WHERE FangXiang = 1;
