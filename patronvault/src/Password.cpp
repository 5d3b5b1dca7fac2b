/*
 * Hashes and checks passwords with libsodium's crypto_pwhash_str functions, whose result is a text
 * that carries its own salt and cost settings. Each function that calls into the library first
 * makes sure, directly or through isPasswordHash(), that it is initialised.
 */
#include "patronvault/Password.h"
#include <sodium.h>
#include <stdexcept>

namespace patronvault {

namespace {

// May be called again and again: sodium_init() returns 1 when the library is already set up, and
// only a negative result is a failure.
void initSodium()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
}

} // namespace

// The salt is random, so the same password gives a different text each time; compare with
// verifyPassword(), not with ==.
QString hashPassword(const QString &password)
{
    initSodium();
    const QByteArray text = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, text.constData(), static_cast<unsigned long long>(text.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("the password hash cannot be computed (out of memory)");
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString &stored)
{
    initSodium();
    // toLatin1() replaces characters it cannot hold, so the comparison with the original turns
    // away such text. The length limit leaves room for the closing zero byte.
    const QByteArray text = stored.toLatin1();
    if (stored.isEmpty() || text.size() >= crypto_pwhash_STRBYTES
        || QString::fromLatin1(text) != stored)
        return false;
    // -1: not a hash string of a known algorithm; 0 or 1: a valid hash string.
    return crypto_pwhash_str_needs_rehash(text.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

// Stored text that is not a hash matches no password, not even the same text.
bool verifyPassword(const QString &password, const QString &stored)
{
    if (!isPasswordHash(stored))
        return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray text = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), text.constData(),
                                    static_cast<unsigned long long>(text.size())) == 0;
}

} // namespace patronvault
