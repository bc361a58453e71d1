#include "library/medialine.h"

#include "base/paths.h"
#include "base/text.h"
#include "tags/oggcomments.h"

namespace au {

bool defaultListTagReader(const QString &path, int mode, TagInfo &info)
{
    if (sameNoCase(extensionOf(path), u"ogg")) {
        const OggComments ogg = readOggComments(path);
        oggToTagInfo(ogg, info);
        return ogg.vorbis;
    }
    return false;
}

} // namespace au
