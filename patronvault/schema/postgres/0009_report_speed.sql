-- Two costs of the reports on the server.
--
-- The stock decimal functions as SQL functions the planner inlines into the
-- statement: one expression per call instead of four PL/pgSQL calls per row.
-- Same results, NULLs and errors as before: arguments are integer
-- ten-thousandths, one rounding half away from zero in exact integer
-- arithmetic (div() and round() of numeric, never the limited precision of
-- "/"), a zero divisor or a result beyond precision 18 fails the statement,
-- NULL in any argument gives NULL.
--
-- Inlining needs a body of one SELECT without STRICT (the CASE handles the
-- NULLs) and, the functions being IMMUTABLE, only immutable calls inside.

-- Fails the statement with "fn: message". It takes the caller's arguments
-- although it does not use them: the planner folds an immutable call whose
-- arguments are all constants, and the caller's arguments are all constants
-- only when every condition of the caller's CASE is constant too, so a
-- failure arm is folded only when it is the one taken. COST 1: the planner
-- counts every arm of a CASE, and at a PL/pgSQL function's default 100 it
-- would take a few numeric operations per row for a statement worth
-- compiling at length (JIT inlining and optimisation, seconds on a large
-- summary), for a call that runs once if ever.
CREATE FUNCTION dec_fail(fn TEXT, message TEXT, VARIADIC args NUMERIC[]) RETURNS BIGINT
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE COST 1 AS $$
BEGIN
    RAISE EXCEPTION '%: %', fn, message;
END;
$$;

-- round(x, places - 8) keeps a multiple of 10^(8 - places) units of 10^-8,
-- ties away from zero; div() by 10^4 gives ten-thousandths.
CREATE OR REPLACE FUNCTION dec_mul(a NUMERIC, b NUMERIC, places INTEGER DEFAULT 4) RETURNS BIGINT
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE
    WHEN a IS NULL OR b IS NULL OR places IS NULL THEN NULL
    WHEN a <> trunc(a) OR b <> trunc(b)
        THEN dec_fail('dec_mul', 'arguments must be decimals stored as integer ten-thousandths', a, b, places)
    WHEN places < 0 OR places > 4
        THEN dec_fail('dec_mul', 'decimal places must lie between 0 and 4', a, b, places)
    WHEN abs(div(round(a * b, places - 8), 10000)) > 999999999999999999
        THEN dec_fail('dec_mul', 'Arithmetic overflow error converting expression to data type numeric.', a, b, places)
    ELSE CAST(div(round(a * b, places - 8), 10000) AS BIGINT)
END
$$;

-- a * 10^places / b rounded: sign * div(2|n| + |d|, 2|d|) is |n/d| + 1/2
-- truncated; times 10^(4 - places) back in ten-thousandths.
CREATE OR REPLACE FUNCTION dec_div(a NUMERIC, b NUMERIC, places INTEGER DEFAULT 4) RETURNS BIGINT
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE
    WHEN a IS NULL OR b IS NULL OR places IS NULL THEN NULL
    WHEN a <> trunc(a) OR b <> trunc(b)
        THEN dec_fail('dec_div', 'arguments must be decimals stored as integer ten-thousandths', a, b, places)
    WHEN places < 0 OR places > 4
        THEN dec_fail('dec_div', 'decimal places must lie between 0 and 4', a, b, places)
    WHEN b = 0
        THEN dec_fail('dec_div', 'Divide by zero error encountered.', a, b, places)
    WHEN abs(div(2 * abs(a) * ('{1, 10, 100, 1000, 10000}'::NUMERIC[])[places + 1] + abs(b), 2 * abs(b))
             * ('{10000, 1000, 100, 10, 1}'::NUMERIC[])[places + 1]) > 999999999999999999
        THEN dec_fail('dec_div', 'Arithmetic overflow error converting expression to data type numeric.', a, b, places)
    ELSE CAST(sign(a) * sign(b)
              * div(2 * abs(a) * ('{1, 10, 100, 1000, 10000}'::NUMERIC[])[places + 1] + abs(b), 2 * abs(b))
              * ('{10000, 1000, 100, 10, 1}'::NUMERIC[])[places + 1] AS BIGINT)
END
$$;

-- a * b / (c * 10^(4 - places)) rounded as in dec_div.
CREATE OR REPLACE FUNCTION dec_muldiv(a NUMERIC, b NUMERIC, c NUMERIC, places INTEGER DEFAULT 4) RETURNS BIGINT
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE
    WHEN a IS NULL OR b IS NULL OR c IS NULL OR places IS NULL THEN NULL
    WHEN a <> trunc(a) OR b <> trunc(b) OR c <> trunc(c)
        THEN dec_fail('dec_muldiv', 'arguments must be decimals stored as integer ten-thousandths', a, b, c, places)
    WHEN places < 0 OR places > 4
        THEN dec_fail('dec_muldiv', 'decimal places must lie between 0 and 4', a, b, c, places)
    WHEN c = 0
        THEN dec_fail('dec_muldiv', 'Divide by zero error encountered.', a, b, c, places)
    WHEN abs(div(2 * abs(a * b) + abs(c) * ('{10000, 1000, 100, 10, 1}'::NUMERIC[])[places + 1],
                  2 * abs(c) * ('{10000, 1000, 100, 10, 1}'::NUMERIC[])[places + 1])
             * ('{10000, 1000, 100, 10, 1}'::NUMERIC[])[places + 1]) > 999999999999999999
        THEN dec_fail('dec_muldiv', 'Arithmetic overflow error converting expression to data type numeric.', a, b, c,
                      places)
    ELSE CAST(sign(a) * sign(b) * sign(c)
              * div(2 * abs(a * b) + abs(c) * ('{10000, 1000, 100, 10, 1}'::NUMERIC[])[places + 1],
                    2 * abs(c) * ('{10000, 1000, 100, 10, 1}'::NUMERIC[])[places + 1])
              * ('{10000, 1000, 100, 10, 1}'::NUMERIC[])[places + 1] AS BIGINT)
END
$$;

-- round(a, places - 4) is a in ten-thousandths rounded to a multiple of
-- 10^(4 - places), ties away from zero.
CREATE OR REPLACE FUNCTION dec_round(a NUMERIC, places INTEGER) RETURNS BIGINT
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE
    WHEN a IS NULL OR places IS NULL THEN NULL
    WHEN a <> trunc(a)
        THEN dec_fail('dec_round', 'arguments must be decimals stored as integer ten-thousandths', a, places)
    WHEN places < 0 OR places > 4
        THEN dec_fail('dec_round', 'decimal places must lie between 0 and 4', a, places)
    WHEN abs(round(a, places - 4)) > 999999999999999999
        THEN dec_fail('dec_round', 'Arithmetic overflow error converting expression to data type numeric.', a, places)
    ELSE CAST(round(a, places - 4) AS BIGINT)
END
$$;

-- The helpers of the PL/pgSQL versions.
DROP FUNCTION dec_check(TEXT, INTEGER, NUMERIC[]);
DROP FUNCTION dec_check_divisor(TEXT, NUMERIC);
DROP FUNCTION dec_stored(TEXT, NUMERIC, INTEGER);
DROP FUNCTION dec_rounded_quotient(NUMERIC, NUMERIC);

-- The card report's payments of a range of closed days name their bills by
-- number; with the card and the cashier in the index the server answers
-- from it alone. Without them each of the three passes over the report's
-- view fetched every bill's row from a table of years, in a parallel plan
-- whose workers cost more to start than the month's rows took to read.
CREATE INDEX IX_历史帐单库_帐单号卡号 ON T_历史帐单库 (帐单号) INCLUDE (会员卡编号, 收银员姓名);
