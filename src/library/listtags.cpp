#include "library/medialine.h"

#include "base/paths.h"
#include "base/text.h"
#include "tags/id3v1.h"
#include "tags/id3v2.h"
#include "tags/oggcomments.h"

namespace au {

bool defaultListTagReader(const QString &path, int mode, TagInfo &info)
{
    if (sameNoCase(extensionOf(path), u"ogg")) {
        const OggComments ogg = readOggComments(path);
        oggToTagInfo(ogg, info);
        return ogg.vorbis;
    }
    FileTagSource source(path);
    if (!source.isOpen())
        return false;
    if (mode == ModeTagV1) {
        info = readId3v1(source);
        return true;
    }
    // The list reads thousands of tags: a fast read stops after the principal frames, and one tag object
    // serves them all (loading resets it) rather than being built for each file.
    static ID3v2_CLS tag;
    tag.setSettings(Id3v2Settings::current());
    tag.setSpeedRead(true);
    tag.load(source, path);
    tag.fillTagInfo(info, false);
    return tag.Header_Valide();
}

} // namespace au
