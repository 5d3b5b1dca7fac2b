-- Room on each page of the open day's bills for the settlement's new row
-- version beside the old one (see the common file of this version).
ALTER TABLE T_帐单库 SET (fillfactor = 50);
