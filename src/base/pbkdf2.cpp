#include "base/pbkdf2.h"

#include <QCryptographicHash>

namespace au {

namespace {

constexpr int BlockSize = 64;

// The inner and outer padded keys of one HMAC key, made once for all the rounds of a derivation.
struct HmacKey {
    QByteArray inner;
    QByteArray outer;
    explicit HmacKey(QByteArray key)
    {
        if (key.size() > BlockSize)
            key = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
        key.append(QByteArray(BlockSize - key.size(), '\0'));
        inner = key;
        outer = key;
        for (int i = 0; i < BlockSize; ++i) {
            inner[i] = char(inner[i] ^ 0x36);
            outer[i] = char(outer[i] ^ 0x5c);
        }
    }
    QByteArray mac(QCryptographicHash &h, const QByteArray &message) const
    {
        h.reset();
        h.addData(inner);
        h.addData(message);
        const QByteArray innerHash = h.result();
        h.reset();
        h.addData(outer);
        h.addData(innerHash);
        return h.result();
    }
};

} // namespace

QByteArray hmacSha256(const QByteArray &key, const QByteArray &message)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    return HmacKey(key).mac(h, message);
}

QByteArray pbkdf2HmacSha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    if (iterations < 1)
        iterations = 1;
    const HmacKey key(password);
    QCryptographicHash h(QCryptographicHash::Sha256);
    QByteArray out;
    for (quint32 block = 1; out.size() < length; ++block) {
        QByteArray first = salt;
        first.append(char(block >> 24)).append(char(block >> 16)).append(char(block >> 8)).append(char(block));
        QByteArray u = key.mac(h, first);
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            u = key.mac(h, u);
            for (int j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        out.append(t);
    }
    out.truncate(length);
    return out;
}

bool constantTimeEqual(const QByteArray &a, const QByteArray &b)
{
    const qsizetype n = qMax(a.size(), b.size());
    unsigned diff = unsigned(a.size() ^ b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? uchar(a[i]) : 0;
        const unsigned char y = i < b.size() ? uchar(b[i]) : 0;
        diff |= unsigned(x ^ y);
    }
    return diff == 0;
}

} // namespace au
