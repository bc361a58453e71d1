/*
 * Holds an editable copy of the media directory list in m_rows. load fills the rows with each
 * directory and its short label. add and choose append one after refusing duplicates and album
 * directories, and removeRows deletes rows after a confirmation box. directories returns the paths
 * for the caller to apply.
 */
#include "library/mediadirpicker.h"

#include "base/paths.h"
#include "base/product.h"
#include "config/albumname.h"
#include "config/configuration.h"
#include "library/mediadirs.h"
#include "platform/prompter.h"
#include "platform/services.h"

#include <QFileInfo>

#include <algorithm>

namespace au {

namespace {
// A chosen directory without its trailing separators ("/" stays "/"), then with one.
QString normalisedDir(const QString &dir)
{
    QString d = dir;
    // Example: "/music//" becomes "/music" and then "/music/"; "/" alone is left as it is and
    // stays "/".
    while (d.size() > 1 && d.endsWith(u'/'))
        d.chop(1);
    return withSlash(d);
}
} // namespace

void MediaDirPicker::load(const QStringList &dirs)
{
    // load does not normalise its input; its rows are normalised only when add compares them.
    m_rows.clear();
    for (const QString &d : dirs)
        m_rows.append({d, mediaDirectoryLabel(d)});
}

QStringList MediaDirPicker::directories() const
{
    QStringList out;
    for (const MediaDirRow &r : m_rows)
        out << r.dir;
    return out;
}

QString MediaDirPicker::countText() const { return QString::number(m_rows.size()) + QStringLiteral(" répertoire (s)"); }

bool MediaDirPicker::missing(const QString &dir) { return dir.isEmpty() || !QFileInfo(dir).isDir(); }

MediaDirPicker::AddResult MediaDirPicker::add(const QString &chosen)
{
    if (chosen.isEmpty())
        return AddResult::Cancelled;
    const QString dir = normalisedDir(chosen);
    // The comparison is exact and case-sensitive after normalising, so "/Music/" and "/music/" are
    // two rows.
    for (const MediaDirRow &r : m_rows)
        if (normalisedDir(r.dir) == dir)
            return AddResult::AlreadyListed;
    // The album check runs only in this view mode, and it refuses only when the album's parent is
    // already a row.
    if (config().number(u"Media_View_Path") == 1) {
        QString parent;
        if (isAlbumDirectory(dir, &parent)) {
            const QString p = normalisedDir(parent);
            const bool parentListed = std::any_of(m_rows.cbegin(), m_rows.cend(),
                                                  [&](const MediaDirRow &r) { return normalisedDir(r.dir) == p; });
            if (parentListed) {
                showBox(QStringLiteral("Ce répertoire est un Répertoire-Album (sous-répertoire de niveau 1).\n"
                                       "Il n'a donc pas besoin d'être configuré car il est pris en compte automatiquement."),
                        Box::OkOnly | Box::Information, product::title(QStringLiteral("Opération inutile et annulée")));
                return AddResult::AlbumDirectory;
            }
        }
    }
    m_rows.append({dir, mediaDirectoryLabel(dir)});
    return AddResult::Added;
}

MediaDirPicker::AddResult MediaDirPicker::choose(const QString &startDir)
{
    Prompter *p = services().prompter;
    if (!p)
        return AddResult::Cancelled;
    return add(p->chooseFolder(QStringLiteral("Ajouter un répertoire média"), startDir));
}

bool MediaDirPicker::removeRows(QList<int> rows)
{
    // Indices outside the rows are dropped before asking, so a list holding only such indices
    // returns false without the box.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return r < 0 || r >= m_rows.size(); }),
               rows.end());
    if (rows.isEmpty())
        return false;
    const Answer a = showBox(QStringLiteral("Retirer le ou les répertoires sélectionnés ?"),
                             Box::OkCancel | Box::Question | Box::DefaultButton2,
                             product::title(QStringLiteral("Retirer chemin d'accès")));
    if (a != Answer::Ok)
        return false;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Removing from the highest index down keeps the remaining indices valid; duplicates were
    // removed first, so no row is removed twice.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        m_rows.removeAt(*it);
    return true;
}

} // namespace au
