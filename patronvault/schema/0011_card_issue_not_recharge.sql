-- A card's face value (T_会员卡信息.面值金额) is its opening credit, so issuing
-- a card writes no recharge row: a card's balance is its face value plus its
-- recharges less its card payments. Cards issued before this version got a
-- recharge row for the face value, which the recharge report and the card's
-- recharge page listed as a recharge; that row goes. It is the card's first
-- row, from a balance of 0 to the card's face value (not 0).
DELETE FROM T_会员卡充值记录明细
WHERE 存前金额 = 0
  AND 充值金额 <> 0
  AND 存后金额 = 充值金额
  AND 充值金额 = (SELECT c.面值金额 FROM T_会员卡信息 c WHERE c.会员卡编号 = T_会员卡充值记录明细.会员卡编号)
  AND ID = (SELECT MIN(f.ID) FROM T_会员卡充值记录明细 f WHERE f.会员卡编号 = T_会员卡充值记录明细.会员卡编号);
