-- PostgreSQL part of version 1: what SQLite offers built in or through the
-- functions its driver registers.

-- "COLLATE NOCASE" in the common files names this collation here: "=",
-- keys and ORDER BY ignore case, as SQLite's NOCASE does.
CREATE COLLATION nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false);

-- The stock decimal functions (DecimalSqlFunctions.h), exact in numeric
-- arithmetic with the results and errors of the SQLite ones: arguments are
-- integer ten-thousandths, one rounding half away from zero, a zero divisor
-- or a result beyond precision 18 fails the statement, NULL gives NULL.
-- A fraction is refused as in SQLite; a double precision argument finds no
-- function here, and an untyped literal is read as a number.

-- n / d rounded half away from zero (d is not 0).
CREATE FUNCTION dec_rounded_quotient(n NUMERIC, d NUMERIC) RETURNS NUMERIC
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
    q NUMERIC := trunc(n / d);
    r NUMERIC := abs(n - q * d);
BEGIN
    IF 2 * r >= abs(d) THEN
        q := q + CASE WHEN (n < 0) <> (d < 0) THEN -1 ELSE 1 END;
    END IF;
    RETURN q;
END;
$$;

-- Checks the arguments of function fn: stored decimals are integers, places 0-4.
CREATE FUNCTION dec_check(fn TEXT, places INTEGER, VARIADIC args NUMERIC[]) RETURNS VOID
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    a NUMERIC;
BEGIN
    FOREACH a IN ARRAY args LOOP
        IF a <> trunc(a) THEN
            RAISE EXCEPTION '%: arguments must be decimals stored as integer ten-thousandths', fn;
        END IF;
    END LOOP;
    IF places < 0 OR places > 4 THEN
        RAISE EXCEPTION '%: decimal places must lie between 0 and 4', fn;
    END IF;
END;
$$;

-- A quotient counted in units of 10^-places, back in ten-thousandths.
CREATE FUNCTION dec_stored(fn TEXT, units NUMERIC, places INTEGER) RETURNS BIGINT
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
    stored NUMERIC := units * power(10::NUMERIC, 4 - places);
BEGIN
    IF abs(stored) > 999999999999999999 THEN
        RAISE EXCEPTION '%: Arithmetic overflow error converting expression to data type numeric.', fn;
    END IF;
    RETURN stored::BIGINT;
END;
$$;

CREATE FUNCTION dec_check_divisor(fn TEXT, d NUMERIC) RETURNS VOID
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF d = 0 THEN
        RAISE EXCEPTION '%: Divide by zero error encountered.', fn;
    END IF;
END;
$$;

CREATE FUNCTION dec_mul(a NUMERIC, b NUMERIC, places INTEGER DEFAULT 4) RETURNS BIGINT
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
BEGIN
    PERFORM dec_check('dec_mul', places, a, b);
    RETURN dec_stored('dec_mul', dec_rounded_quotient(a * b, power(10::NUMERIC, 8 - places)), places);
END;
$$;

CREATE FUNCTION dec_div(a NUMERIC, b NUMERIC, places INTEGER DEFAULT 4) RETURNS BIGINT
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
BEGIN
    PERFORM dec_check('dec_div', places, a, b);
    PERFORM dec_check_divisor('dec_div', b);
    RETURN dec_stored('dec_div', dec_rounded_quotient(a * power(10::NUMERIC, places), b), places);
END;
$$;

CREATE FUNCTION dec_muldiv(a NUMERIC, b NUMERIC, c NUMERIC, places INTEGER DEFAULT 4) RETURNS BIGINT
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
BEGIN
    PERFORM dec_check('dec_muldiv', places, a, b, c);
    PERFORM dec_check_divisor('dec_muldiv', c);
    RETURN dec_stored('dec_muldiv', dec_rounded_quotient(a * b, c * power(10::NUMERIC, 4 - places)), places);
END;
$$;

CREATE FUNCTION dec_round(a NUMERIC, places INTEGER) RETURNS BIGINT
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
BEGIN
    PERFORM dec_check('dec_round', places, a);
    RETURN dec_stored('dec_round', dec_rounded_quotient(a, power(10::NUMERIC, 4 - places)), places);
END;
$$;
