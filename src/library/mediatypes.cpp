/*
 * Forwards the media list's extension and category questions to the file-type tests, classifying a
 * path by its file name only.
 */
#include "library/mediatypes.h"

#include "base/paths.h"
#include "config/filetypes.h"

namespace au {

bool isAudioExtension(QStringView ext) { return EstAudio(ext); }
bool isVideoExtension(QStringView ext) { return EstVideo(ext); }
QStringList audioVideoExtensions() { return ListeExtAudio() + ListeExtVideo(); }

int fileCategory(const QString &path, const QStringList &patterns)
{
    return TypeFichier(fileNameOf(path), patterns);
}

} // namespace au
