// The rewrite of a media file around its audio: new bytes in front (an ID3v2 tag, or nothing) in place
// of the old tag, the audio copied block by block without loading it, and the ID3v1 block at the end
// kept, replaced, added or removed. The new file is written beside the old one and renamed over it once
// complete and synced (base/textfile.h, AtomicFileWriter), so at any moment the file under its name is
// either the old one or the new one, whole.
//
// A file with several hard links: the rename gives the name a new file, and the other names keep the
// old content, whole. Writing into the shared file in place would change every name but could leave a
// half-written file after a crash; keeping each name whole is preferred, and the caller is told through
// TagRewriteResult::linksBroken.
#pragma once
#include <QByteArray>
#include <QString>

namespace au {

struct TagRewrite {
    // 0-based offset of the first byte kept: the end of the old tag and of the gap dropped with it.
    qint64 keepFrom = 0;
    // Written in front of the kept bytes.
    QByteArray head;
    // The 128-byte ID3v1 block at the end ("TAG" followed by 125 bytes) when it lies after keepFrom.
    enum class Tail { Keep, Set, Remove };
    Tail tail = Tail::Keep;
    QByteArray tailBlock; // Set: replaces the block, or is appended when the file has none
};

struct TagRewriteResult {
    int error = 0;            // 0, or the old error number (61 disk full, 57 input/output error...)
    bool replaced = false;    // the new file is in place (also when only the sync of its directory failed)
    bool linksBroken = false; // the file had other hard links, which keep the old content
    qint64 audioBytes = 0;    // bytes copied from the old file
};

TagRewriteResult rewriteTaggedFile(const QString &path, const TagRewrite &rewrite);

// True when the 128 bytes are an ID3v1 block.
bool isId3v1Block(const char *p);

} // namespace au
