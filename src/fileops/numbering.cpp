/*
 * Renames the selected files in their own directory so each name begins with its zero-padded rank
 * and an underscore. It does nothing unless the setting SafeFileFM is on and the user answers yes.
 * Files go in selection order. The first rename that fails is raised, reported and ends the loop,
 * so earlier files keep their new names and later ones their old.
 */
#include "fileops/numbering.h"

#include "base/err.h"
#include "base/errors.h"
#include "base/paths.h"
#include "base/product.h"
#include "config/configuration.h"
#include "config/report.h"
#include "fileops/filesystem.h"
#include "platform/services.h"

#include <QFile>

#include <cerrno>
#include <climits>

namespace au {

QString numberedPath(const QString &path, int rank, int count)
{
    // The padding width is the number of digits in `count`: with 12 files, rank 3 gives "03_";
    // with 9 files it gives "3_".
    const int width = int(QString::number(count).size());
    return directoryOf(path) + QStringLiteral("%1").arg(rank, width, 10, QLatin1Char('0')) + u'_' + fileNameOf(path);
}

int numberFiles(const QStringList &selection, const std::function<void(const QString &, const QString &)> &renamed)
{
    if (!config().flag(u"SafeFileFM")) {
        permissionBox(QStringLiteral("Numéroter fichier(s)"), QString(), Box::Information, QStringLiteral("Opération annulée"));
        return 0;
    }
    if (selection.isEmpty())
        return 0;
    if (showBox(QStringLiteral("Renommer (suivant numérotation) le(s) fichier(s) ?"), Box::YesNo | Box::Exclamation,
                product::title(QStringLiteral("COMMANDE IRREVERSIBLE - Renommer fichier(s) !")))
        != Answer::Yes)
        return 0;
    int done = 0;
    const int count = int(selection.size());
    for (int i = 0; i < count; ++i) {
        const QString from = selection[i];
        const QString to = numberedPath(from, i + 1, count);
        // The new name is one name of the same directory; a name past the system's length is refused
        // before anything is tried.
        int err = QFile::encodeName(fileNameOf(to)).size() > NAME_MAX ? ENAMETOOLONG : fs::renameNoReplace(from, to);
        if (err != 0) {
            raiseError(oldErrorFromErrno(err));
            reportError(QStringLiteral("MNOptionSupplementNumeroter_Click"),
                        QStringLiteral("Source:") + from + QStringLiteral(" - Destination:") + to);
            // Nothing already renamed is undone; the count returned covers only the files renamed
            // before this failure.
            break;
        }
        ++done;
        if (renamed)
            renamed(from, to);
    }
    return done;
}

} // namespace au
