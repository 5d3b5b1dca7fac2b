-- Stock level per warehouse and goods, as far as the front desk reads it.
-- KuCunShu is an exact decimal kept as an integer count of ten-thousandths
-- (12.5 is stored as 125000): sums and comparisons stay exact in SQL.
-- The stock programs complete the stock schema in later files.
CREATE TABLE SR_Store (
    KuFangBM VARCHAR(10) NOT NULL,
    ShangPinBM VARCHAR(10) NOT NULL,
    KuCunShu BIGINT NOT NULL DEFAULT 0,
    PRIMARY KEY (KuFangBM, ShangPinBM)
);
