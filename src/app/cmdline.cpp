/*
 * Turns the argument list into a CommandLine in a single pass. Recognised options set flags, and
 * /FrmInfoFiles also takes its file. The first remaining argument longer than four characters
 * becomes the media path; later ones are ignored.
 */
#include "app/cmdline.h"

#include "base/text.h"

namespace au {

namespace {
// Strips blanks, then one pair of enclosing quotes, then blanks again, so that "  \" a.mp3 \"  "
// gives a.mp3.
QString unquote(const QString &s)
{
    QString t = trimBlanks(s);
    if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"'))
        t = t.mid(1, t.size() - 2);
    return trimBlanks(t);
}

const QString kInfo = QStringLiteral("/FrmInfoFiles");
} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine cl;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString arg = trimBlanks(arguments[i]);
        if (arg.startsWith(kInfo, Qt::CaseInsensitive)) {
            cl.infoMode = true;
            // The file follows as the next argument, or joined to the option.
            QString rest = arg.mid(kInfo.size());
            if (rest.startsWith(u'=') || rest.startsWith(u':'))
                rest = rest.mid(1);
            rest = unquote(rest);
            // When nothing is joined to the option, the next argument becomes the file and is
            // skipped, so "/FrmInfoFiles x.mp3" and "/FrmInfoFiles=x.mp3" agree.
            if (rest.isEmpty() && i + 1 < arguments.size())
                rest = unquote(arguments[++i]);
            cl.infoFile = rest;
            continue;
        }
        if (sameNoCase(arg, u"/ForceCfgPathExe")) {
            cl.forceCfgPathExe = true;
            continue;
        }
        if (sameNoCase(arg, u"/notrepsauto")) {
            cl.noAutoSearch = true;
            continue;
        }
        if (arg.size() <= 4)
            continue;
        if (cl.mediaPath.isEmpty())
            cl.mediaPath = unquote(arg);
    }
    return cl;
}

} // namespace au
