#pragma once

// Header only: the tests that include it link the tag library themselves.
#include "config/appdirs.h"
#include "config/configuration.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"
#include "tags/tagsave.h"

#include <QDir>
#include <QString>

namespace au::test {

// Readies a test of tag saves: a fresh folder named `name`, returned with its final '/', holding the log
// folder; the default settings with both ID3 saves allowed; no save hooks. Empty when lame, sox or
// mutagen is missing (the test then skips).
inline QString tagSaveTestDir(const QString &name)
{
    if (plainMp3Bytes().isEmpty() || !haveMutagen())
        return QString();
    const QString dir = freshDir(name) + u'/';
    appDirs().logDir = dir + QStringLiteral("log/");
    QDir().mkpath(appDirs().logDir);
    config().resetDefaults();
    config().set(u"GlobSecuEnrTagMP3V1", true);
    config().set(u"GlobSecuEnrTagMP3V2", true);
    tagSaveHooks() = TagSaveHooks{};
    return dir;
}

} // namespace au::test
