#include "base/pbkdf2.h"

#include <QCryptographicHash>

#include <cstdint>
#include <cstring>

namespace au {

namespace {

constexpr int BlockSize = 64;
constexpr int DigestSize = 32;

// SHA-256 (FIPS 180-4) with its state open: HMAC's inner and outer keys are hashed once, and each round of
// PBKDF2 then costs two compressions instead of four.
constexpr uint32_t K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

struct State {
    uint32_t h[8];
};
constexpr State Initial = {{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19}};

// The hashing of the rounds is left out of the sanitizers' checks, which made a derivation several times
// slower in checked builds; it reads and writes only its own fixed-size arrays.
#define AU_UNCHECKED __attribute__((no_sanitize("address", "undefined")))

AU_UNCHECKED inline uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

AU_UNCHECKED void compress(State &state, const unsigned char *block)
{
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(block[i * 4]) << 24 | uint32_t(block[i * 4 + 1]) << 16 | uint32_t(block[i * 4 + 2]) << 8
             | uint32_t(block[i * 4 + 3]);
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t *h = state.h;
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + K[i] + w[i];
        const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        hh = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += hh;
}

// The state after one block (a padded HMAC key), and the digest of a 32-byte message hashed after it: the
// message, the padding and the length (64 + 32 bytes) make exactly one more block.
State afterBlock(const QByteArray &block)
{
    State s = Initial;
    compress(s, reinterpret_cast<const unsigned char *>(block.constData()));
    return s;
}

AU_UNCHECKED void finishDigest(const State &start, const unsigned char *digest, unsigned char *out)
{
    unsigned char block[BlockSize] = {};
    std::memcpy(block, digest, DigestSize);
    block[DigestSize] = 0x80;
    const uint64_t bits = uint64_t(BlockSize + DigestSize) * 8;
    for (int i = 0; i < 8; ++i)
        block[BlockSize - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    State s = start;
    compress(s, block);
    for (int i = 0; i < 8; ++i) {
        out[i * 4] = static_cast<unsigned char>(s.h[i] >> 24);
        out[i * 4 + 1] = static_cast<unsigned char>(s.h[i] >> 16);
        out[i * 4 + 2] = static_cast<unsigned char>(s.h[i] >> 8);
        out[i * 4 + 3] = static_cast<unsigned char>(s.h[i]);
    }
}

// The inner and outer padded keys of one HMAC key, made once for all the rounds of a derivation.
struct HmacKey {
    QByteArray inner;
    QByteArray outer;
    State innerState{};
    State outerState{};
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
        innerState = afterBlock(inner);
        outerState = afterBlock(outer);
    }
    // Any message (the first round's salt and block number).
    QByteArray mac(const QByteArray &message) const
    {
        QCryptographicHash h(QCryptographicHash::Sha256);
        h.addData(inner);
        h.addData(message);
        const QByteArray innerHash = h.result();
        h.reset();
        h.addData(outer);
        h.addData(innerHash);
        return h.result();
    }
    // A 32-byte message (every later round): two compressions from the saved states.
    AU_UNCHECKED void mac32(const unsigned char *message, unsigned char *out) const
    {
        unsigned char innerHash[DigestSize];
        finishDigest(innerState, message, innerHash);
        finishDigest(outerState, innerHash, out);
    }
};

} // namespace

QByteArray hmacSha256(const QByteArray &key, const QByteArray &message) { return HmacKey(key).mac(message); }

QByteArray pbkdf2HmacSha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    if (iterations < 1)
        iterations = 1;
    const HmacKey key(password);
    QByteArray out;
    for (quint32 block = 1; out.size() < length; ++block) {
        QByteArray first = salt;
        first.append(char(block >> 24)).append(char(block >> 16)).append(char(block >> 8)).append(char(block));
        const QByteArray u1 = key.mac(first);
        unsigned char u[DigestSize];
        unsigned char t[DigestSize];
        std::memcpy(u, u1.constData(), DigestSize);
        std::memcpy(t, u, DigestSize);
        for (int i = 1; i < iterations; ++i) {
            key.mac32(u, u);
            for (int j = 0; j < DigestSize; ++j)
                t[j] ^= u[j];
        }
        out.append(reinterpret_cast<const char *>(t), DigestSize);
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
