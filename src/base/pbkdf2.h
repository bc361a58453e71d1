// Password derivation: HMAC-SHA256 and PBKDF2-HMAC-SHA256 (RFC 2104, RFC 8018) over QCryptographicHash, and a
// comparison of two byte strings whose time does not depend on where they differ.
#pragma once
#include <QByteArray>

namespace au {

QByteArray hmacSha256(const QByteArray &key, const QByteArray &message);
// `length` bytes derived from the password and salt with `iterations` rounds (at least 1).
QByteArray pbkdf2HmacSha256(const QByteArray &password, const QByteArray &salt, int iterations, int length);
// True when both hold the same bytes; every byte of the longer one is looked at.
bool constantTimeEqual(const QByteArray &a, const QByteArray &b);

} // namespace au
