/*
 * Reads an ID3v2 tag from a file or a memory buffer into ID3v2_CLS, then answers queries by
 * 1-based frame number or by frame identifier. load resets all state, reads the 10-byte header
 * through a block-caching Loader, undoes whole-tag unsynchronisation for version 2.3, skips an
 * extended header, then walks the frames and calls principalStep on each one to fill the principal
 * values and the recording time. In a fast read, frames that are not needed are only marked as
 * deferred; frame() fetches them later through materialize, which reopens the file or the kept
 * memory copy. decode records UTF-16 markers as a side effect, and the settings are cached until
 * the configuration generation changes.
 */
#include "tags/id3v2.h"

#include "base/errors.h"
#include "base/text.h"
#include "config/configuration.h"
#include "config/report.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "tags/genres.h"

#include <algorithm>
#include <cstring>

namespace au {

namespace {

// Smallest read Loader::need makes; requests larger than this bypass the cached block in
// Loader::read.
constexpr qint64 kBlock = 4096;
// Frames a fast read does not decode are left on disk when they are this large (long lyrics...).
constexpr qint64 kDeferAbove = 64 * 1024;
// Cap on the number of APIC frame numbers Image_Get collects into imageIndex_.
constexpr int kMaxPictures = 50;

// Identifiers packed into one number, so the frame loop compares them without allocating; 0 when the
// name is not 4 ASCII characters.
constexpr quint32 packId(const char *id)
{
    // Big-endian packing, so "TPE1" gives 0x54504531; this form does not check for ASCII, only
    // packName does.
    return (quint32(quint8(id[0])) << 24) | (quint32(quint8(id[1])) << 16) | (quint32(quint8(id[2])) << 8)
        | quint32(quint8(id[3]));
}

// Returns 0 for a name that is not 4 characters long or holds a character above 0x7F, and
// principalIndex treats key 0 as no match.
quint32 packName(const QString &name)
{
    if (name.size() != 4)
        return 0;
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) {
        const char16_t c = name[i].unicode();
        if (c > 0x7F)
            return 0;
        v = (v << 8) | c;
    }
    return v;
}

// The principal frames, in the order of ID3v2_CLS::principal_.
const char *const kPrincipal[6] = {"TPE1", "TALB", "TIT2", "TRCK", "TYER", "TCON"};
// Index of "TYER" in kPrincipal and principal_; Genre uses index 5, "TCON", directly.
constexpr int kYear = 4;

// Position of the name in kPrincipal, or -1; the loop is skipped entirely when packName gave 0.
int principalIndex(const QString &name)
{
    const quint32 key = packName(name);
    for (int i = 0; key && i < 6; ++i)
        if (key == packId(kPrincipal[i]))
            return i;
    return -1;
}

// The recording time of version 2.4 ("yyyy-MM-ddTHH:mm:ss" or a leading part of it), which some
// taggers also write in 2.3 tags.
bool isRecordingTime(const QString &name)
{
    return packName(name) == packId("TDRC");
}

// The year of a recording time: its first four characters when they are digits; any other text as stored.
QString yearOfTime(const QString &time)
{
    // The trimmed text is tested, but a non-digit text comes back untrimmed: " 2004-05-01" gives
    // "2004", while "c.1999" is returned as it was given.
    const QString t = trimBlanks(time);
    if (t.size() >= 4) {
        bool digits = true;
        for (int i = 0; i < 4; ++i)
            digits = digits && t[i] >= u'0' && t[i] <= u'9';
        if (digits)
            return t.left(4);
    }
    return time;
}

void beep()
{
    // Without a prompter service an out-of-range call is silently refused.
    if (Prompter *p = services().prompter)
        p->beep();
}

} // namespace

// The initial cachedGeneration of all ones forces a read on the first call. A setting that is
// absent or out of range keeps the default: the language must be 3 characters after trimming and
// lowercasing (" FRA " becomes "fra"), and the picture type must be 0..20.
Id3v2Settings Id3v2Settings::current()
{
    // Listings ask for every file: the values are read again only when the configuration changed.
    static Id3v2Settings cached;
    static quint64 cachedGeneration = ~quint64(0);
    Configuration &c = config();
    if (c.generation() == cachedGeneration)
        return cached;
    Id3v2Settings s;
    if (c.has(u"Frame_Language_Default")) {
        const QString l = trimBlanks(c.text(u"Frame_Language_Default")).toLower();
        if (l.size() == 3)
            s.frameLanguageDefault = l;
    }
    if (c.has(u"TCON_ValueNumeric_Read"))
        s.tconValueNumericRead = c.flag(u"TCON_ValueNumeric_Read");
    if (c.has(u"APIC_Type_Default")) {
        const qint64 t = c.number(u"APIC_Type_Default");
        if (t >= 0 && t <= 20)
            s.apicTypeDefault = int(t);
    }
    if (c.has(u"Gen_MsgBoxDisplay_AccesInFile"))
        s.msgBoxDisplayAccesInFile = c.flag(u"Gen_MsgBoxDisplay_AccesInFile");
    cached = s;
    cachedGeneration = c.generation();
    return s;
}

// ---------------------------------------------------------------------------------------------------------

// Reads the file in blocks and keeps the last block, so the frame loop and the padding scan cost one
// read per block rather than one per frame or per byte.
struct ID3v2_CLS::Loader {
    // Loader does not own the source or the buffer; both must outlive it.
    TagSource &src;
    qint64 fileLen;
    // Refers to the caller's buffer (ioBuffer_ for the file), so its storage is reused from one
    // load to the next.
    QByteArray &buf;
    // File offset of buf[0]; the cache covers [bufStart, bufStart + buf.size()).
    qint64 bufStart = 0;
    int error = 0;

    // Emptying the buffer stops bytes from a previous load being served as a cache hit at the same
    // offsets.
    Loader(TagSource &s, QByteArray &buffer) : src(s), fileLen(s.size()), buf(buffer) { buf.resize(0); }

    // n bytes at off, or nullptr when the file does not hold them all (or a read failed: error set).
    const char *need(qint64 off, qint64 n)
    {
        // Bounds are checked as n > fileLen - off rather than off + n > fileLen, so a huge n
        // cannot overflow.
        if (off < 0 || n < 0 || off > fileLen || n > fileLen - off)
            return nullptr;
        if (off >= bufStart && off + n <= bufStart + buf.size())
            return buf.constData() + (off - bufStart);
        // A read fetches at least one block but never runs past the end: fileLen 10000, off 9000,
        // n 10 gives want = min(4096, 1000) = 1000.
        const qint64 want = std::min(std::max(n, kBlock), fileLen - off);
        buf.resize(want);
        const qint64 r = src.readAt(off, buf.data(), want);
        if (r < 0) {
            // The source's error number when it has one, otherwise the fixed code 57.
            error = src.error() ? src.error() : 57;
            buf.resize(0);
            return nullptr;
        }
        // After a short read the bytes that did arrive stay cached, but the call still returns
        // nullptr when fewer than n came.
        buf.resize(r);
        bufStart = off;
        return r >= n ? buf.constData() : nullptr;
    }

    // Requests up to kBlock go through the cache and are copied out; larger ones are read straight
    // into out and leave the cached block untouched.
    bool read(qint64 off, qint64 n, QByteArray &out)
    {
        if (n <= kBlock) {
            const char *p = need(off, n);
            if (!p)
                return false;
            out = QByteArray(p, n);
            return true;
        }
        if (off < 0 || n > fileLen - off)
            return false;
        out.resize(n);
        const qint64 r = src.readAt(off, out.data(), n);
        // A short read fails without setting error, so callers report only real read errors.
        if (r != n) {
            if (r < 0)
                error = src.error() ? src.error() : 57;
            out.clear();
            return false;
        }
        return true;
    }
};

// Settings are captured once per object, so a configuration change affects only objects built
// afterwards.
ID3v2_CLS::ID3v2_CLS() : settings_(Id3v2Settings::current()) {}
ID3v2_CLS::~ID3v2_CLS() = default;

// Clears everything derived from a load; fullFileName_ and frameModified_ are set by load itself,
// and speedRead_ and ioBuffer_ are left as they are.
void ID3v2_CLS::reset()
{
    errors_.clear();
    header_ = id3v2::TagHeader();
    framesUnparsed_ = false;
    rawTag_.clear();
    frames_.clear();
    for (int i = 0; i < 6; ++i) {
        principal_[i].clear();
        principalPresent_[i] = false;
    }
    principalCount_ = 0;
    recordingTime_.clear();
    comment_.clear();
    commentLang_.clear();
    commentDesc_.clear();
    parole_.clear();
    paroleLang_.clear();
    paroleDesc_.clear();
    url_.clear();
    urlDesc_.clear();
    imageIndex_.clear();
    // Both markers go back to 0; decode and principalStep set them to 1 when UTF-16 text is met.
    textMarker_ = commentMarker_ = QChar(0);
    spaceLen_ = 0;
    firstPadding_ = 0;
    stop_ = false;
    memory_.clear();
    fromMemory_ = false;
}

void ID3v2_CLS::setFullFileName(const QString &path)
{
    // The file stays open only during load; deferred frames reopen the path through materialize.
    FileTagSource f(path);
    load(f, path);
}

void ID3v2_CLS::loadBytes(const QByteArray &bytes, const QString &path)
{
    MemoryTagSource m(bytes);
    load(m, path);
    // These are set after load, because load's reset clears memory_ and fromMemory_; materialize
    // then reads deferred frames from this copy.
    memory_ = bytes;
    fromMemory_ = true;
}

void ID3v2_CLS::noteLoadError(int code, const QString &step, bool critical)
{
    const QString desc = errorDescription(code);
    // The listed codes count as access errors; each of the other codes is always shown as
    // critical.
    const bool access = code == 52 || code == 53 || code == 70 || code == 75 || code == 76;
    // With access boxes turned off, only one line is kept in errors_, replacing any earlier text
    // instead of appending to it.
    if (access && !settings_.msgBoxDisplayAccesInFile) {
        errors_ = QStringLiteral("\n") + fullFileName_ + QStringLiteral("\tAccès impossible au fichier/")
            + QString::number(code) + QStringLiteral(":") + desc;
        return;
    }
    const QString detail = QStringLiteral("Fichier : ") + fullFileName_ + QStringLiteral("\nErreur n°")
        + QString::number(code) + QStringLiteral("\nDescription : ") + desc + QStringLiteral(".");
    const bool crit = critical || !access;
    standardMessage(QStringLiteral("HeaderAndFrames_Load"), step, detail, crit ? Box::Critical : Box::Exclamation,
                    QStringLiteral("Lecture impossible"), crit ? QStringLiteral("ID3v2") : QString());
}

void ID3v2_CLS::load(TagSource &source, const QString &path)
{
    reset();
    fullFileName_ = path;
    frameModified_ = false;
    // A source that failed to open reports its error before any read is attempted.
    if (source.error()) {
        noteLoadError(source.error(), QStringLiteral("Ouverture du fichier"), false);
        return;
    }
    Loader in(source, ioBuffer_);
    // A file shorter than the header gives nullptr without an error, so it simply has no tag and
    // no message is shown.
    const char *first = in.need(0, 10);
    if (!first) {
        if (in.error)
            noteLoadError(in.error, QStringLiteral("Ouverture du fichier"), false);
        return;
    }
    // The header is copied because later need calls may replace the loader's block.
    char h[id3v2::kHeaderLength];
    std::memcpy(h, first, sizeof h);
    header_ = id3v2::TagHeader::parse(h);
    if (!header_.valid)
        return;

    // The declared tag size is clipped to the file: a size of 5000 in a 3000-byte file gives
    // tagEnd 3000.
    qint64 tagEnd = std::min<qint64>(id3v2::kHeaderLength + header_.size, in.fileLen);

    if (header_.major == 2) {
        // 6-byte frames are not parsed; the tag is kept whole so that a rewrite can carry it over.
        framesUnparsed_ = true;
        // The whole body counts as space because no frames are listed for version 2.2.
        spaceLen_ = tagEnd - id3v2::kHeaderLength;
        // A fast read skips rawTag_; a short read without an error is silent.
        if (!speedRead_ && !in.read(0, tagEnd, rawTag_) && in.error)
            noteLoadError(in.error, QStringLiteral("Lecture de la frame n°1"), false);
        return;
    }

    // Version 2.3 unsynchronises the whole tag: undo it once and read the frames from memory.
    std::unique_ptr<MemoryTagSource> resynced;
    std::unique_ptr<Loader> resyncedLoader;
    QByteArray resyncBuffer;
    Loader *r = &in;
    // Deferral re-reads data at its file offsets later, which no longer match once the bytes have
    // been resynchronised.
    bool canDefer = true;
    // Only version 2.3 is handled here; version 2.4 unsynchronisation is undone per frame in the
    // loop.
    if (header_.major == 3 && header_.unsynchronised()) {
        QByteArray body;
        if (!in.read(id3v2::kHeaderLength, tagEnd - id3v2::kHeaderLength, body)) {
            if (in.error)
                noteLoadError(in.error, QStringLiteral("Lecture de la frame n°1"), false);
            return;
        }
        // The header is prepended so that frame offsets in the rebuilt buffer still start at
        // kHeaderLength; tagEnd shrinks to the resynchronised length.
        QByteArray all = QByteArray(h, sizeof h) + id3v2Resync(body);
        tagEnd = all.size();
        resynced = std::make_unique<MemoryTagSource>(all);
        resyncedLoader = std::make_unique<Loader>(*resynced, resyncBuffer);
        r = resyncedLoader.get();
        canDefer = false;
    }

    qint64 pos = id3v2::kHeaderLength;
    if (header_.extended()) {
        if (const char *e = r->need(pos, 4)) {
            const qint64 skip = id3v2::extendedHeaderLength(header_.major, e);
            // An extended header shorter than 6 bytes or running past the tag is not skipped, and
            // frames are then read right after the header.
            if (skip >= 6 && pos + skip <= tagEnd)
                pos += skip;
        }
    }

    // Where a frame of `size` data bytes starting at `at` would end lands well: on the tag end, on
    // padding, or on another frame header.
    auto landsWell = [&](qint64 at, qint64 size) {
        // Each probe may replace the loader's cached block, which is why the frame header below is
        // copied first.
        return id3v2::frameLandsWell(at, size, tagEnd, [r](qint64 offset, qint64 n) { return r->need(offset, n); });
    };

    while (pos < tagEnd && !stop_) {
        // A tail shorter than a frame header counts as padding.
        if (tagEnd - pos < id3v2::kFrameHeaderLength) {
            // firstPadding_ is the 1-based number the next frame would have had; only the first
            // padding point is kept.
            if (!firstPadding_)
                firstPadding_ = int(frames_.size()) + 1;
            spaceLen_ += tagEnd - pos;
            break;
        }
        const char *block = r->need(pos, id3v2::kFrameHeaderLength);
        if (!block) {
            if (r->error)
                noteLoadError(r->error, QStringLiteral("Lecture de la frame n°") + QString::number(frames_.size() + 1),
                              false);
            break;
        }
        // A copy: looking where a frame ends moves the loader's block.
        char p[id3v2::kFrameHeaderLength];
        std::memcpy(p, block, sizeof p);
        // An unaccepted identifier is scanned past one byte at a time, each byte counted as space,
        // so parsing resumes at the next accepted identifier.
        if (!id3v2::frameIdAccepted(p)) {
            if (!firstPadding_)
                firstPadding_ = int(frames_.size()) + 1;
            if (speedRead_ && p[0] == 0) {
                // Padding runs to the end of the tag; a fast read does not fetch it to count it.
                spaceLen_ += tagEnd - pos;
                break;
            }
            ++spaceLen_;
            ++pos;
            continue;
        }
        id3v2::FrameHeader fh = id3v2::FrameHeader::parse(p);
        Id3v2Frame f;
        f.position = pos + 1;
        f.name = std::move(fh.id);
        f.flags = std::move(fh.flags);
        // The second flag byte holds the version 2.4 format flags.
        const quint8 fmt = quint8(p[9]);
        qint64 size = fh.plainSize;
        // When the syncsafe and plain sizes agree, or the syncsafe end lands well, the syncsafe
        // size is used; the plain size wins only when it lands and the syncsafe one does not.
        if (header_.major == 4 && fh.safeOk) {
            // 2.4 sizes are syncsafe; some writers stored plain sizes, which only the landing tells apart.
            if (fh.safeSize != fh.plainSize && !landsWell(pos, fh.safeSize) && landsWell(pos, fh.plainSize))
                size = fh.plainSize;
            else
                size = fh.safeSize;
        }
        const qint64 dataStart = pos + id3v2::kFrameHeaderLength;
        // A frame that would overrun the tag ends the walk, and everything from its header onward
        // counts as space.
        if (size > tagEnd - dataStart) {
            // A frame that would run past the tag: the rest is not frames.
            if (!firstPadding_)
                firstPadding_ = int(frames_.size()) + 1;
            spaceLen_ += tagEnd - pos;
            break;
        }
        if (size == 0) {
            f.nullValue = true;
            f.note = QStringLiteral("?") + f.name + QStringLiteral(":Valeur nulle?");
        } else {
            // storedSize and dataOffset let materialize find the raw bytes again later.
            f.storedSize = quint32(size);
            f.dataOffset = dataStart;
            if (header_.major == 4) {
                // Compressed or encrypted data is kept as stored.
                const bool opaque = fmt & (id3v2::FrameCompressed | id3v2::FrameEncrypted);
                // The header-wide unsynchronisation flag applies to every version 2.4 frame unless
                // that frame is compressed or encrypted.
                f.unsyncData = !opaque && ((fmt & id3v2::FrameUnsync) || header_.unsynchronised());
                f.lengthIndicator = !opaque && (fmt & id3v2::FrameLengthIndicator);
            }
            const int fam = id3v2FrameFamily(f.name);
            const bool needed = fam == Id3v2Family::Text || fam == Id3v2Family::UserText || f.name == QLatin1String("COMM");
            const bool principal = principalIndex(f.name) >= 0 || isRecordingTime(f.name);
            // Fast read only: principal frames are always read, and text, user-text and COMM
            // frames are read unless they are over 64 KiB. For example, an APIC frame of any size
            // is deferred, a 2 KiB TXXX is read, and a 100 KiB COMM is deferred.
            if (speedRead_ && canDefer && !principal && (!needed || size > kDeferAbove)) {
                f.deferred = true;
                // An estimate from the stored size; materialize replaces it once the data has been
                // resynchronised.
                f.size = quint32(size - (f.lengthIndicator ? 4 : 0));
                f.valid = true;
            } else {
                // A failed read stops the walk, and the frames found so far are kept.
                if (!r->read(dataStart, size, f.data)) {
                    if (r->error)
                        noteLoadError(r->error,
                                      QStringLiteral("Lecture de la frame n°") + QString::number(frames_.size() + 1),
                                      false);
                    break;
                }
                // Resynchronisation comes first, then the 4-byte length indicator is removed from
                // the decoded data.
                if (f.unsyncData)
                    f.data = id3v2Resync(f.data);
                if (f.lengthIndicator)
                    f.data.remove(0, std::min<qsizetype>(4, f.data.size()));
                f.size = quint32(f.data.size());
                f.valid = true;
            }
            // The data is now held decoded, so these two flags are cleared to match it.
            if (f.unsyncData || f.lengthIndicator)
                f.flags[1] = char(quint8(f.flags[1]) & ~(id3v2::FrameUnsync | id3v2::FrameLengthIndicator));
        }
        // The next frame starts right after this frame's stored bytes.
        pos = dataStart + size;
        frames_.push_back(std::move(f));
        principalStep(frames_.back(), true);
        // principalCount_ counts principal frames met, not distinct identifiers, so a repeated
        // TPE1 counts twice.
        if (speedRead_ && principalCount_ >= 6)
            stop_ = true;
    }
}

// Each call reopens the source. A failed or out-of-range read leaves the data empty and the frame
// invalid; otherwise validity comes from the decoded flag at index 2.
void ID3v2_CLS::materialize(Id3v2Frame &f) const
{
    if (!f.deferred)
        return;
    f.deferred = false;
    std::unique_ptr<TagSource> src;
    if (fromMemory_)
        src = std::make_unique<MemoryTagSource>(memory_);
    else
        src = std::make_unique<FileTagSource>(fullFileName_);
    QByteArray d;
    // The range check is written to avoid overflowing dataOffset + storedSize.
    if (!src->error() && f.storedSize <= src->size() && f.dataOffset <= src->size() - f.storedSize) {
        d.resize(f.storedSize);
        if (src->readAt(f.dataOffset, d.data(), f.storedSize) != qint64(f.storedSize))
            d.clear();
    }
    if (f.unsyncData)
        d = id3v2Resync(d);
    if (f.lengthIndicator)
        d.remove(0, std::min<qsizetype>(4, d.size()));
    f.data = d;
    f.size = quint32(d.size());
    f.valid = !d.isEmpty();
    if (f.valid)
        f.valid = decode(f).value(2) == QLatin1String("1");
}

// Const yet updates textMarker_ and commentMarker_ when the decoder saw UTF-16 text or comments.
QStringList ID3v2_CLS::decode(const Id3v2Frame &f) const
{
    Id3v2Utf16Seen seen;
    QStringList v = decodeId3v2Frame(f, &seen);
    if (seen.text)
        textMarker_ = QChar(1);
    if (seen.comment)
        commentMarker_ = QChar(1);
    return v;
}

// Decodes one frame's value and validity, then files it under the principal slot or the recording
// time.
void ID3v2_CLS::principalStep(Id3v2Frame &f, bool duringLoad)
{
    // Deferred frames are never principal ones, so skipping them during load loses no principal
    // value.
    if (duringLoad && f.deferred)
        return;
    QString value;
    if (!f.nullValue && f.valid) {
        const int fam = id3v2FrameFamily(f.name);
        if (fam == Id3v2Family::Text) {
            // The frame loop's common case, without building the value list.
            bool utf16 = false;
            f.valid = decodeId3v2TextData(f.data, value, &utf16);
            if (utf16)
                textMarker_ = QChar(1);
            if (!f.valid)
                f.note = QStringLiteral("?") + f.name + QStringLiteral(":Format de valeur(s) non correct?");
        } else {
            // Other families give a value list: index 2 is "1" when the frame is valid, and the
            // family decides which index holds the main value.
            const QStringList v = decode(f);
            f.valid = v.value(2) == QLatin1String("1");
            const int mi = id3v2MainIndex(fam);
            if (mi >= 0)
                value = v.value(mi);
        }
    }
    // Once six principal frames have been met, a load decodes no more of them.
    if (duringLoad && principalCount_ >= 6)
        return;
    // A later TDRC frame replaces an earlier one.
    if (isRecordingTime(f.name)) {
        // Not counted: a 2.4 tag has no "TYER", and a fast read must not stop before the recording time.
        recordingTime_ = value;
        return;
    }
    const int pi = principalIndex(f.name);
    if (pi < 0)
        return;
    // A repeated principal frame overwrites the earlier value while it is still counted.
    principal_[pi] = value;
    principalPresent_[pi] = true;
    ++principalCount_;
}

// Out-of-range numbers beep, which is the user-visible signal of the FrameX_ getters.
bool ID3v2_CLS::inRange(int k) const
{
    if (k >= 1 && k <= int(frames_.size()))
        return true;
    beep();
    return false;
}

// No beep here. The frame is materialized before it is returned, so the data, size and validity
// are final.
const Id3v2Frame *ID3v2_CLS::frame(int k) const
{
    if (k < 1 || k > int(frames_.size()))
        return nullptr;
    Id3v2Frame &f = frames_[size_t(k - 1)];
    materialize(f);
    return &f;
}

QByteArray ID3v2_CLS::FrameX_Data(int k) const
{
    return inRange(k) ? frame(k)->data : QByteArray();
}

QString ID3v2_CLS::FrameX_DataPrincipal(int k) const
{
    if (!inRange(k))
        return {};
    const Id3v2Frame *f = frame(k);
    return decode(*f).value(id3v2MainIndex(id3v2FrameFamily(f->name)));
}

QString ID3v2_CLS::FrameX_DataMultiple_Value(int k) const
{
    if (!inRange(k))
        return {};
    const Id3v2Frame *f = frame(k);
    return decode(*f).value(id3v2SubKeyIndex(id3v2FrameFamily(f->name)));
}

QByteArray ID3v2_CLS::FrameX_Flags(int k) const
{
    // Name, flags, position and note are known without the data, so these getters do not
    // materialize the frame.
    return inRange(k) ? frames_[size_t(k - 1)].flags : QByteArray();
}

QString ID3v2_CLS::FrameX_Name(int k) const
{
    return inRange(k) ? frames_[size_t(k - 1)].name : QString();
}

qint64 ID3v2_CLS::FrameX_Position(int k) const
{
    return inRange(k) ? frames_[size_t(k - 1)].position : 0;
}

// Reports the first data byte of the first valid frame with the same name, which need not be frame
// k; URL and unknown families give -1.
int ID3v2_CLS::FrameX_TextEncoding(int k) const
{
    if (!inRange(k))
        return 0;
    const QString name = frames_[size_t(k - 1)].name;
    const int fam = id3v2FrameFamily(name);
    if (fam == Id3v2Family::Url || fam == Id3v2Family::Unknown)
        return -1;
    for (int i = 1; i <= int(frames_.size()); ++i) {
        if (frames_[size_t(i - 1)].name != name)
            continue;
        const Id3v2Frame *f = frame(i);
        if (f->valid)
            return f->data.isEmpty() ? -1 : int(quint8(f->data[0]));
    }
    return -1;
}

qint64 ID3v2_CLS::FrameX_SizeData(int k) const
{
    return inRange(k) ? frame(k)->size : 0;
}

bool ID3v2_CLS::FrameX_Valide(int k) const
{
    return inRange(k) ? frame(k)->valid : false;
}

QString ID3v2_CLS::FrameX_Null_Comment(int k) const
{
    return inRange(k) ? frames_[size_t(k - 1)].note : QString();
}

// The key is "NAME" or "NAME\sub". The sub part is compared with the decoded sub-key only for
// families that have one and is ignored otherwise. Each same-name candidate is materialized; the
// result is the 1-based number, or 0.
int ID3v2_CLS::findFrame(const QString &key, bool acceptInvalid) const
{
    const QString name = key.left(4);
    const bool hasSub = key.size() > 4 && key.at(4) == u'\\';
    const QString sub = hasSub ? key.mid(5) : QString();
    for (int k = 1; k <= int(frames_.size()); ++k) {
        if (frames_[size_t(k - 1)].name != name)
            continue;
        const Id3v2Frame *f = frame(k);
        if (!acceptInvalid && !f->valid)
            continue;
        const int si = id3v2SubKeyIndex(id3v2FrameFamily(name));
        if (hasSub && si >= 0) {
            const QStringList v = decode(*f);
            if (v.value(si) != sub)
                continue;
        }
        return k;
    }
    return 0;
}

QStringList ID3v2_CLS::ID_Data_Get(const QString &key, int &frameNumber, int *mainIndex) const
{
    if (mainIndex)
        *mainIndex = -1;
    int k = frameNumber;
    // A given number is used as it is, even for an invalid frame; only a search skips invalid
    // frames.
    if (k > 0) {
        if (!inRange(k)) {
            frameNumber = 0;
            return {};
        }
    } else {
        k = findFrame(key, false);
    }
    // The number actually used, or 0, is written back for the caller.
    frameNumber = k;
    if (k <= 0)
        return {};
    const Id3v2Frame *f = frame(k);
    if (mainIndex)
        *mainIndex = id3v2MainIndex(id3v2FrameFamily(f->name));
    return decode(*f);
}

QString ID3v2_CLS::firstValue(QStringView id) const
{
    const int k = findFrame(id.toString(), false);
    if (k <= 0)
        return {};
    const Id3v2Frame *f = frame(k);
    return decode(*f).value(id3v2MainIndex(id3v2FrameFamily(f->name)));
}

// Search order: the configured language, then "eng", then any frame with that identifier. With a
// default of "fra" and only a "deu" COMM, the third lookup finds it.
int ID3v2_CLS::shownCommentLike(bool lyrics) const
{
    const QString id = lyrics ? QStringLiteral("USLT") : QStringLiteral("COMM");
    const QString lang = settings_.frameLanguageDefault;
    int k = findFrame(id + u'\\' + lang, false);
    if (k <= 0 && lang != QLatin1String("eng"))
        k = findFrame(id + QStringLiteral("\\eng"), false);
    if (k <= 0)
        k = findFrame(id, false);
    return k;
}

void ID3v2_CLS::readCommentLike(bool lyrics)
{
    const int k = shownCommentLike(lyrics);
    QString &text = lyrics ? parole_ : comment_;
    if (k <= 0) {
        text.clear();
        return;
    }
    // Index 5 is the language, 6 the description and 7 the text.
    const QStringList v = decode(*frame(k));
    (lyrics ? paroleLang_ : commentLang_) = v.value(5);
    (lyrics ? paroleDesc_ : commentDesc_) = v.value(6);
    text = v.value(7);
}

QString ID3v2_CLS::Comment()
{
    readCommentLike(false);
    return comment_;
}

QString ID3v2_CLS::Parole()
{
    readCommentLike(true);
    return parole_;
}

QString ID3v2_CLS::Url()
{
    const int k = findFrame(QStringLiteral("WXXX"), false);
    if (k <= 0) {
        url_.clear();
        return url_;
    }
    const QStringList v = decode(*frame(k));
    // For WXXX, index 5 is the description and index 6 the URL.
    urlDesc_ = v.value(5);
    url_ = v.value(6);
    return url_;
}

QString id3v2GenreText(const QString &raw, bool numericRead)
{
    // When numeric reading is off, the stored TCON text is returned untouched.
    if (!numericRead)
        return raw;
    const QString t = trimBlanks(raw);
    auto canonical = [](QStringView s, qint64 &value) {
        // Only a text that starts like a number can be written back the same (most genres are words).
        if (s.isEmpty() || !(s[0].isDigit() || s[0] == u'-'))
            return false;
        // The usual "13": up to three plain digits without a leading zero are their own written form.
        if (s.size() <= 3 && (s.size() == 1 || s[0] != u'0')
            && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
            // Fast path: "7", "13" and "255" convert directly, while "07" falls through to the
            // general check.
            value = s.toInt();
            return true;
        }
        const double d = basicVal(s);
        // A longer or signed text counts only if numberText gives back exactly the same
        // characters.
        if (numberText(d) != s)
            return false;
        value = roundHalfEven(d);
        return true;
    };
    qint64 v = -1;
    bool found = canonical(t, v);
    // The "(13)" form is tried on its inner text.
    if (!found && t.size() > 2 && t.startsWith(u'(') && t.endsWith(u')'))
        found = canonical(QStringView(t).sliced(1, t.size() - 2), v);
    // Negative or out-of-table numbers leave the raw text, so "300" and "-1" come back as given.
    if (found && v >= 0 && v < kGenreCount)
        return genreName(int(v));
    return raw;
}

QString id3v2YearText(const QString &year, const QString &recordingTime)
{
    // The recording time stands in only when there is no TYER value.
    return year.isEmpty() && !recordingTime.isEmpty() ? yearOfTime(recordingTime) : year;
}

QString ID3v2_CLS::Genre() const
{
    return id3v2GenreText(principal_[5], settings_.tconValueNumericRead);
}

QString ID3v2_CLS::Annee() const
{
    return id3v2YearText(principal_[kYear], recordingTime_);
}

QString ID3v2_CLS::Header_VersionSTR() const
{
    if (!header_.valid)
        return {};
    // Major 3 and minor 0 give "ID3v2.3.0".
    return QStringLiteral("ID3v2.") + QString::number(header_.major) + u'.' + QString::number(header_.minor);
}

QByteArray ID3v2_CLS::Image_Get(int *encoding, QString *mime, int &pictureType, QString *description,
                                int &frameNumber)
{
    // A negative request means the configured default picture type.
    const int wanted = pictureType < 0 ? settings_.apicTypeDefault : pictureType;
    // The picture type is matched as one character against the decoded sub-key of APIC frames.
    const QString typeKey = QStringLiteral("APIC\\") + QChar(char16_t(wanted & 0xFF));
    int k = (wanted >= 0 && wanted <= 255) ? findFrame(typeKey, false) : 0;
    // With no frame of the wanted type, the first valid APIC is used instead.
    if (k <= 0)
        k = findFrame(QStringLiteral("APIC"), false);
    imageIndex_.clear();
    if (k <= 0) {
        if (encoding)
            *encoding = 0;
        if (mime)
            mime->clear();
        if (description)
            description->clear();
        pictureType = -1;
        frameNumber = -1;
        return {};
    }
    // imageIndex_ is rebuilt on each call and holds valid APIC frame numbers in file order, at
    // most kMaxPictures of them.
    for (int i = 1; i <= int(frames_.size()) && int(imageIndex_.size()) < kMaxPictures; ++i)
        if (frames_[size_t(i - 1)].name == QLatin1String("APIC") && frame(i)->valid)
            imageIndex_.push_back(i);
    const QStringList v = decode(*frame(k));
    if (encoding)
        *encoding = v.value(4).isEmpty() ? 0 : v.value(4).at(0).unicode();
    if (mime)
        *mime = v.value(5);
    pictureType = v.value(6).isEmpty() ? 0 : v.value(6).at(0).unicode();
    if (description)
        *description = v.value(7);
    frameNumber = k;
    // Picture bytes are decoded as one character per byte, and toLatin1 turns them back into
    // bytes.
    return v.value(8).toLatin1();
}

int ID3v2_CLS::Image_TabIndexFrame_Index(int frameNumber) const
{
    const auto it = std::find(imageIndex_.begin(), imageIndex_.end(), frameNumber);
    // 1-based position in imageIndex_, or -2 when the number is not listed.
    return it == imageIndex_.end() ? -2 : int(it - imageIndex_.begin()) + 1;
}

int ID3v2_CLS::Image_IndexFrame_Next(int frameNumber) const
{
    // With fewer than two pictures there is no next one.
    if (imageIndex_.size() < 2)
        return -2;
    const auto it = std::find(imageIndex_.begin(), imageIndex_.end(), frameNumber);
    // Both the last picture and an unlisted number lead back to the first picture.
    if (it == imageIndex_.end() || it + 1 == imageIndex_.end())
        return imageIndex_.front();
    return *(it + 1);
}

void ID3v2_CLS::fillTagInfo(TagInfo &info, bool full)
{
    // Comment, Parole and Url refresh their language and description members, so each runs before
    // the getter that reads its companion field.
    info.title = Titre();
    info.artist = Artiste();
    info.album = Album();
    info.year = Annee();
    info.genre = Genre();
    info.track = Piste();
    info.comment = Comment();
    info.commentLang = Comment_Lang();
    if (!full)
        return;
    info.lyrics = Parole();
    info.lyricsLang = Parole_Lang();
    info.composer = Compositeur();
    info.originalArtist = Original();
    info.copyright = Copyright();
    info.url = Url();
    info.urlDescription = Url_Description();
    info.encodedBy = Encode();
    int type = -1, number = -1, enc = 0;
    info.picture = Image_Get(&enc, &info.pictureMime, type, &info.pictureDescription, number);
    // -1 when no picture frame was found, since Image_Get then sets the number to -1.
    info.pictureType = number > 0 ? type : -1;
}

} // namespace au
