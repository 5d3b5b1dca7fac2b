#pragma once
#include <QString>

namespace patronvault {

// Operator passwords are stored as libsodium Argon2id hash strings
// ("$argon2id$v=19$m=...,t=...,p=...$salt$hash"): the salt and the cost
// settings travel inside the stored text.

// Hash of the password text (UTF-8); "" is a valid password. Throws
// std::runtime_error when the hash cannot be computed (out of memory).
QString hashPassword(const QString &password);

// True when password matches stored. Only a hash string can match: clear
// text, an empty or a damaged value never does.
bool verifyPassword(const QString &password, const QString &stored);

// True when stored is a password hash string this library can verify.
bool isPasswordHash(const QString &stored);

} // namespace patronvault
