/*
 * Holds the state of the directory-scan review: the candidate directories, the index of the one
 * shown, how many were added, and the media directory settings as they stood when the review was
 * built, which cancel() writes back. scanCandidates filters found directories against the
 * configured ones after normalising every path. addShown adds through addMediaDirectory and drops
 * the candidate, and addAll repeats it over the list. askScanDirs hands the review to the
 * installed asker, or cancels it when none is set.
 */
#include "library/scandirs.h"

#include "base/paths.h"
#include "base/product.h"
#include "config/albumname.h"
#include "config/configuration.h"
#include "library/disksearch.h"
#include "library/mediadirs.h"
#include "library/medialine.h"
#include "platform/prompter.h"
#include "platform/services.h"

#include <QDir>
#include <QSet>

namespace au {

namespace {
// A function-local static, built on first use; setScanDirsAsker replaces its contents.
ScanDirsAsker &asker()
{
    static ScanDirsAsker a;
    return a;
}

// Both sides of every comparison in scanCandidates go through this, so differently written forms
// of one directory become the same string.
QString normal(const QString &dir) { return withSlash(QDir::cleanPath(dir)); }
} // namespace

ScanDirsReview::ScanDirsReview(const QStringList &candidates)
    : m_candidates(candidates), m_savedDirs(mediaDirectories()), m_savedCurrent(currentMediaDirectory())
{
    m_current = m_candidates.isEmpty() ? -1 : 0;
}

void ScanDirsReview::select(int index)
{
    if (index >= 0 && index < m_candidates.size())
        m_current = index;
}

QString ScanDirsReview::shownDirectory() const { return m_current >= 0 ? m_candidates[m_current] : QString(); }

QStringList ScanDirsReview::filesOfShown() const
{
    if (m_current < 0)
        return {};
    // A new search on each call: filesCountText calls this too, so the disk is searched again
    // every time the count is asked for.
    DiskSearch search(splitFilter(config().text(u"Media_File_Filter")));
    search.setForbidden({});
    search.search(shownDirectory(), false);
    return search.files();
}

QString ScanDirsReview::countText() const
{
    return QString::number(m_candidates.size())
        + (m_afterAdd ? QStringLiteral(" répertoire(s) restant(s)") : QStringLiteral(" répertoire(s) trouvé(s)"));
}

QString ScanDirsReview::filesCountText() const
{
    if (m_current < 0)
        return QStringLiteral("0 chanson");
    return QString::number(filesOfShown().size()) + QStringLiteral(" objet(s)");
}

bool ScanDirsReview::addShown()
{
    if (m_current < 0)
        return false;
    const int r = addMediaDirectory(shownDirectory(), -1, false, QStringLiteral("Ajout d'un répertoire média"), true, true);
    // Any result other than DirAdded leaves the candidate where it is.
    if (r != DirAdded) {
        if (Prompter *p = services().prompter)
            p->beep();
        return false;
    }
    ++m_added;
    m_afterAdd = true;
    // After the removal the same index holds the next candidate; removing the last steps back,
    // e.g. removing index 2 of 3 shows index 1.
    m_candidates.removeAt(m_current);
    if (m_candidates.isEmpty())
        m_current = -1;
    else if (m_current >= m_candidates.size())
        m_current = int(m_candidates.size()) - 1;
    return true;
}

int ScanDirsReview::addAll()
{
    int added = 0;
    // Each candidate is tried once: one that is refused keeps its place and the next one is tried.
    int index = 0;
    while (index < m_candidates.size()) {
        m_current = index;
        // A successful add removes the candidate, so the same index already names the next one;
        // only a refusal moves on, and the loop ends.
        if (addShown())
            ++added;
        else
            ++index;
    }
    m_current = m_candidates.isEmpty() ? -1 : 0;
    return added;
}

void ScanDirsReview::cancel()
{
    // Only the saved directories and current directory are restored; the candidate list and
    // m_afterAdd stay as they are.
    config().set(u"Media_Path", m_savedDirs);
    setCurrentMediaDirectory(m_savedCurrent);
    m_added = 0;
}

QStringList scanCandidates(const QStringList &directories)
{
    QSet<QString> configured;
    for (const QString &d : mediaDirectories())
        configured.insert(normal(d));
    const bool albums = config().number(u"Media_View_Path") == 1;
    QStringList out;
    for (const QString &d : directories) {
        const QString n = normal(d);
        // Checking `out` as well drops a directory that appears twice in the input.
        if (configured.contains(n) || out.contains(n))
            continue;
        if (albums && isAlbumDirectory(n))
            continue;
        out << n;
    }
    return out;
}

void setScanDirsAsker(ScanDirsAsker a) { asker() = std::move(a); }

bool askScanDirs(ScanDirsReview &review)
{
    if (!asker()) {
        review.cancel();
        return false;
    }
    asker()(review);
    return true;
}

} // namespace au
