/*
 * Manages the configured media directories and fills a media list from them. addMediaDirectory
 * checks a path and stores it in the configuration. readDirectory lists one directory, grouping
 * file paths by the first pattern that takes them and listing the subdirectories. MediaLister's
 * three commands go through listTree and listSingle to addFile, which either counts, stops at the
 * file limit, or adds a line and lets a ListingRun pump events and report progress. Extensions met
 * outside the filter are gathered in m_offered and offered once per command by offerNewPatterns.
 */
#include "library/mediadirs.h"

#include "base/err.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "config/albumname.h"
#include "config/cfgobject_shortname.h"
#include "config/configuration.h"
#include "config/filetypes.h"
#include "config/report.h"
#include "library/medialist.h"
#include "library/mediatypes.h"
#include "library/worktable.h"
#include "platform/eventpump.h"
#include "platform/prompter.h"
#include "platform/services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace au {

namespace {

Answer box(const QString &text, int style, const QString &kind)
{
    // Without a prompter every box answers No, so a question such as the one in offerNewPatterns
    // ends as declined.
    if (!services().prompter)
        return Answer::No;
    return services().prompter->message(text, style, product::title(kind));
}

QString normalisedDir(const QString &path)
{
    QString p = trimBlanks(path);
    if (p.isEmpty())
        return p;
    // cleanPath removes "." parts and doubled separators before the slash is added: "/a/./b//"
    // becomes "/a/b/".
    p = QDir::cleanPath(p);
    return withSlash(p);
}

// Folds case the way the name filters of the file dialogs do.
inline QChar fold(QChar c) { return c.toCaseFolded(); }

bool wildcardMatch(QStringView name, QStringView pattern)
{
    // A greedy match that backtracks to the last star: star holds the pattern index of the last
    // "*", and mark holds how far into the name that star reaches. On a mismatch the star takes
    // one more character and matching resumes after it. Example: for "*.mp3" against "a.b.mp3",
    // the star grows to cover "a.b", and ".mp3" then matches to the end.
    qsizetype n = 0, p = 0, star = -1, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || (pattern[p] != u'*' && fold(pattern[p]) == fold(name[n])))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            mark = n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "abc*" matches "abc".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool containsNoCase(const QStringList &list, const QString &s)
{
    return std::any_of(list.begin(), list.end(), [&](const QString &x) { return sameNoCase(x, s); });
}

// A pattern "*.ext" for every audio and video extension that no pattern of the filter names, unless the
// user asked to see only the filter's files.
QStringList extraPatterns(const QStringList &patterns)
{
    QStringList extra;
    // With this flag set there are no extra patterns, so a listing shows only the filter's files
    // and offers nothing.
    if (config().flag(u"Media_File_ShowFilterOnly"))
        return extra;
    for (const QString &ext : audioVideoExtensions())
        if (std::none_of(patterns.begin(), patterns.end(),
                         [&](const QString &p) { return sameNoCase(patternExtension(p), ext); }))
            extra << QStringLiteral("*.") + ext;
    return extra;
}

} // namespace

bool matchesPattern(const QString &name, const QString &pattern)
{
    if (pattern.isEmpty())
        return false;
    // "*.ext", by far the most common pattern, is a plain suffix test.
    if (pattern.startsWith(u"*.") && !QStringView(pattern).mid(1).contains(u'*') && !pattern.contains(u'?'))
        return name.size() >= pattern.size() && name.endsWith(QStringView(pattern).mid(1), Qt::CaseInsensitive);
    return wildcardMatch(name, pattern);
}

QStringList mediaDirectories() { return config().mediaPaths(); }

QString mediaDirectoryLabel(const QString &dir) { return mediaPathShortNames().GetShortName(dir); }

QString currentMediaDirectory() { return config().text(u"ConfigCheminSon"); }
void setCurrentMediaDirectory(const QString &dir) { config().set(u"ConfigCheminSon", dir); }

int addMediaDirectory(const QString &path, int position, bool quiet, const QString &title, bool testExists,
                      bool testAlbum)
{
    const QString dir = normalisedDir(path);
    // A blank path is refused before the permission check, so it never shows a box.
    if (dir.isEmpty())
        return DirBlank;
    // Without SafeConfig no directory is added; the box is skipped when quiet is set.
    if (!config().flag(u"SafeConfig")) {
        if (!quiet)
            permissionBox(QStringLiteral("Ajout d'un répertoire média"),
                          QStringLiteral("- Modification de la configuration."), Box::Information,
                          QStringLiteral("Opération annulée"));
        return DirNotAllowed;
    }
    QStringList dirs = mediaDirectories();
    // Linux names are case-sensitive: /Musique and /musique are two directories.
    for (const QString &d : dirs) {
        // The configured entries are normalised too, so "/music" in the configuration and
        // "/music/" asked for are the same directory.
        if (normalisedDir(d) == dir) {
            if (!quiet)
                box(QStringLiteral("Ce répertoire est déjà configuré.\nOpération annulée.\n(") + dir + u')',
                    Box::OkOnly | Box::Information, title);
            return DirAlreadyConfigured;
        }
    }
    if (testAlbum && config().number(u"Media_View_Path") == 1) {
        QString parent;
        if (isAlbumDirectory(dir, &parent)) {
            const bool parentConfigured = std::any_of(dirs.begin(), dirs.end(), [&](const QString &d) {
                return normalisedDir(d) == normalisedDir(parent);
            });
            if (parentConfigured) {
                if (!quiet)
                    box(QStringLiteral("Ce répertoire est un Répertoire-Album (sous-répertoire de niveau 1).\n"
                                       "Il n'a donc pas besoin d'être configuré car il est pris en compte "
                                       "automatiquement.\n\nOpération inutile et annulée."),
                        Box::OkOnly | Box::Information, title);
                return DirIsAlbum;
            }
        }
    }
    if (testExists && !QFileInfo(dir).isDir()) {
        if (!quiet)
            box(QStringLiteral("Ce répertoire est inexistant!.\nOpération annulée.\n(") + dir + u')',
                Box::OkOnly | Box::Information, title);
        return DirMissing;
    }
    // position is 1-based: 1 puts the directory first, and 0 or any value past the end appends it.
    if (position >= 1 && position <= dirs.size())
        dirs.insert(position - 1, dir);
    else
        dirs.append(dir);
    QString refusal;
    if (!config().set(u"Media_Path", dirs, &refusal)) {
        // The count in the message is rounded up to a multiple of ten: 23 directories give 30.
        const int capacity = int((dirs.size() + 9) / 10 * 10);
        raiseError(7);
        reportError(QStringLiteral("Redim_NbPathMedia"),
                    QStringLiteral("La limite maximum de la mémoire vive est saturée.\nPour des raisons diverses, ")
                        + product::programTitle + QStringLiteral(" ne peut pas gérer ") + QString::number(capacity)
                        + QStringLiteral(" répertoires configurés."));
        return DirListFull;
    }
    // The first directory added also becomes the current one when none is set.
    if (currentMediaDirectory().isEmpty())
        setCurrentMediaDirectory(dir);
    return DirAdded;
}

void clearMediaDirectories() { config().set(u"Media_Path", QStringList()); }

bool readDirectory(const QString &dir, const QStringList &patterns, DirectoryEntries &out)
{
    // out is cleared first, so on a false return the caller sees no entries.
    out = DirectoryEntries();
    const QString base = withSlash(dir);
    const QByteArray encoded = QFile::encodeName(base);
    clearError();
    // closedir runs whenever d leaves scope, on each return path.
    std::unique_ptr<DIR, int (*)(DIR *)> d(::opendir(encoded.constData()), &::closedir);
    if (!d)
        return false; // missing or unreadable: nothing to list, nothing to report
    QStringList names, subdirs;
    // errno is reset before each readdir, so a nonzero value after the loop comes from the last
    // readdir and not from fstatat or decodeName.
    errno = 0;
    while (const dirent *e = ::readdir(d.get())) {
        // Every name starting with a dot is skipped: ".", ".." and hidden files alike.
        if (e->d_name[0] == '.')
            continue;
        unsigned char type = e->d_type;
        // For an unknown type or a symbolic link, fstatat with flag 0 follows the link. A link to
        // a file then counts as a file and a link to a directory as a directory, while a broken
        // link fails and is skipped.
        if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat st;
            if (::fstatat(::dirfd(d.get()), e->d_name, &st, 0) != 0)
                continue;
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        const QString name = QFile::decodeName(e->d_name);
        if (type == DT_DIR)
            subdirs << name;
        else if (type == DT_REG && !name.contains(u'\n') && !name.contains(u'\r'))
            names << name;
        errno = 0;
    }
    if (errno != 0) {
        raiseErrno(errno);
        return false;
    }
    // Sorting before grouping keeps each group in case-insensitive name order.
    sortNoCase(names);
    sortNoCase(subdirs);

    // One pass over the names puts each file under the first pattern that takes it.
    QList<QStringList> groups(patterns.size());
    // Each name goes only into the first group that matches it, and files that match no pattern
    // are dropped. The groups are then joined in pattern order, so the first pattern's files come
    // first.
    for (const QString &n : names) {
        for (qsizetype i = 0; i < patterns.size(); ++i) {
            if (matchesPattern(n, patterns[i])) {
                groups[i] << base + n;
                break;
            }
        }
    }
    for (const QStringList &g : groups)
        out.files += g;
    for (const QString &s : subdirs)
        out.subdirs << base + s + u'/';
    return true;
}

ListingHooks &listingHooks()
{
    // One shared set of hooks; every caller checks a hook before calling it and skips it when it
    // is empty.
    static ListingHooks h;
    return h;
}

ListingRun::ListingRun(MediaList &list, bool cancellable, int intervalMs)
    : m_list(list), m_cancellable(cancellable), m_interval(intervalMs)
{
    m_clock.start();
    // The running hook gets true here and false in the destructor, so its calls pair up over the
    // run's lifetime.
    if (listingHooks().running)
        listingHooks().running(m_list, true);
}

ListingRun::~ListingRun()
{
    if (listingHooks().running)
        listingHooks().running(m_list, false);
}

bool ListingRun::step()
{
    // Between intervals a step only reports an earlier stop; events and progress run at most once
    // per interval.
    if (m_clock.elapsed() < m_interval)
        return !m_stop;
    // Events first: a stop asked meanwhile is answered by this very step.
    if (EventPump *pump = services().pump)
        pump->processPending();
    // A progress hook that returns false stops the run only when the run is cancellable.
    if (listingHooks().progress && !listingHooks().progress(m_list, m_list.count(), m_cancellable) && m_cancellable)
        m_stop = true;
    m_clock.restart();
    return !m_stop;
}

MediaLister::MediaLister(MediaList &target, bool mainList) : m_list(target), m_main(mainList) {}

void MediaLister::setPumpInterval(int ms) { m_interval = ms; }

bool MediaLister::addFile(const QString &path)
{
    if (m_cancelled || m_full)
        return false;
    // In counting mode nothing is added and the file limit is not checked; the callback gets the
    // running count and stops counting by returning false.
    if (m_count) {
        if (!m_count(++m_counted))
            m_cancelled = true;
        return !m_cancelled;
    }
    // The limit warning shows once, because m_full then makes every later call return false at
    // once.
    if (m_list.count() >= maxMediaFiles()) {
        m_full = true;
        warnTooManyFiles(maxMediaFiles());
        return false;
    }
    m_list.addLine(path);
    // m_run is set only inside listDirectory and listAllDirectories; during a count no step is
    // taken.
    if (m_run && !m_run->step())
        m_cancelled = true;
    return !m_cancelled;
}

void MediaLister::listSingle(const QString &dir, const QStringList &patterns, const DirectoryEntries *read)
{
    DirectoryEntries own;
    // The filter's patterns, then the extra ones: one read of the directory gives both groups in order.
    if (!read) {
        // Reading with the filter's patterns first and the extra ones after puts filter files
        // before extra files in read->files.
        if (!readDirectory(dir, patterns + m_extra, own))
            return;
        read = &own;
    }
    for (const QString &f : read->files) {
        // A file is offered only when no filter pattern takes it; its extra pattern is recorded
        // once, compared without case.
        if (!m_extra.isEmpty()) {
            const QString name = fileNameOf(f);
            bool inFilter = false;
            for (const QString &p : patterns)
                if (matchesPattern(name, p)) {
                    inFilter = true;
                    break;
                }
            if (!inFilter) {
                for (const QString &x : m_extra)
                    if (matchesPattern(name, x)) {
                        if (!containsNoCase(m_offered, x))
                            m_offered << x;
                        break;
                    }
            }
        }
        // Stops at the first refused file, whether the refusal came from cancellation, the limit
        // or the count callback.
        if (!addFile(f))
            return;
    }
}

void MediaLister::listTree(const QString &dir, const QStringList &patterns, bool includeAlbumDirs)
{
    // Without album directories, or in any other view mode, only dir itself is listed.
    if (!includeAlbumDirs || config().number(u"Media_View_Path") != 1) {
        listSingle(dir, patterns, nullptr);
        return;
    }
    DirectoryEntries entries;
    if (!readDirectory(dir, patterns + m_extra, entries)) {
        // Only an enumeration that broke off midway is reported.
        if (currentError().number != 0)
            reportError(QStringLiteral("DirRep"), QStringLiteral("Répertoire:") + withSlash(dir));
        clearError();
        return;
    }
    // Album subdirectories are listed before the directory's own files, each with its own read.
    for (const QString &sub : entries.subdirs) {
        if (m_cancelled || m_full)
            return;
        if (isAlbumDirectory(sub))
            listSingle(sub, patterns, nullptr);
    }
    if (m_cancelled || m_full)
        return;
    // The entries already read are reused, so dir is read only once.
    listSingle(dir, patterns, &entries);
}

void MediaLister::listDirectory(const QString &dir, const QString &filter, bool includeAlbumDirs, bool keepLines,
                                bool storeScreen)
{
    const QStringList patterns = splitFilter(filter);
    m_extra = extraPatterns(patterns);
    m_offered.clear();
    // The run spans the whole command; its reset at the end calls the destructor, which tells the
    // running hook the listing is over.
    m_run.emplace(m_list, true, m_interval);
    if (services().prompter)
        services().prompter->setWaitCursor(true);
    // With keepLines the new files are added after the existing lines.
    if (!keepLines) {
        if (m_main && listingHooks().updateShownScreen)
            listingHooks().updateShownScreen();
        m_list.clear();
    }
    m_list.beginBatch();
    // A blank directory still clears the list and finishes, leaving it empty.
    if (!trimBlanks(dir).isEmpty())
        listTree(withSlash(dir), patterns, includeAlbumDirs);
    m_list.endBatch();
    if (services().prompter)
        services().prompter->setWaitCursor(false);
    offerNewPatterns();
    finish(storeScreen);
    m_run.reset();
}

void MediaLister::listAllDirectories(bool storeScreen, bool asSelection)
{
    const QStringList patterns = splitFilter(config().text(u"Media_File_Filter"));
    m_extra = extraPatterns(patterns);
    m_offered.clear();
    m_run.emplace(m_list, true, m_interval);
    if (m_main && listingHooks().updateShownScreen)
        listingHooks().updateShownScreen();
    m_list.clear();
    if (services().prompter)
        services().prompter->setWaitCursor(true);
    m_list.beginBatch();
    // The new-extension question comes once, for the whole command.
    for (const QString &d : mediaDirectories()) {
        if (m_cancelled || m_full)
            break;
        if (QFileInfo(d).isDir())
            listTree(withSlash(d), patterns, true);
    }
    m_list.endBatch();
    if (services().prompter)
        services().prompter->setWaitCursor(false);
    offerNewPatterns();
    if (m_main) {
        m_list.boundColumnWidths();
        if (asSelection)
            m_list.finishAsSelection();
        else
            m_list.showCount();
        if (storeScreen && listingHooks().storeScreen)
            listingHooks().storeScreen();
    }
    m_run.reset();
}

qint64 MediaLister::countAllDirectories(const std::function<bool(qint64)> &counted)
{
    const QStringList patterns = splitFilter(config().text(u"Media_File_Filter"));
    m_extra = extraPatterns(patterns);
    m_offered.clear();
    m_counted = 0;
    // A set m_count switches addFile to counting; it is cleared afterwards so later listings add
    // lines again.
    m_count = counted ? counted : [](qint64) { return true; };
    for (const QString &d : mediaDirectories()) {
        if (m_cancelled)
            break;
        if (QFileInfo(d).isDir())
            listTree(withSlash(d), patterns, true);
    }
    m_count = nullptr;
    offerNewPatterns();
    // The count includes the file whose callback asked to stop.
    return m_counted;
}

void MediaLister::offerNewPatterns()
{
    // A profile that may not change its configuration is not offered what it could not accept.
    if (m_offered.isEmpty() || !services().prompter || !config().flag(u"SafeConfig"))
        return;
    const Answer a = box(QStringLiteral("Procédure : Affichage dans la liste des fichiers média\n\n"
                                        "De nouvelles extensions de fichiers média viennent d'être affichées "
                                        "dans la liste correspondante.\n"
                                        "Voulez vous additionner les filtres suivant dans le filtre de sélection "
                                        "de votre configuration ?\n")
                             + m_offered.join(u';'),
                         Box::YesNo | Box::Question, QStringLiteral("Configuration évènementielle"));
    if (a != Answer::Yes)
        return;
    // Patterns already present, compared without case, are not added twice; a semicolon joins each
    // new pattern to a filter that is not empty.
    QString filter = config().text(u"Media_File_Filter");
    const QStringList present = filter.split(u';');
    for (const QString &p : m_offered) {
        if (containsNoCase(present, p))
            continue;
        if (!filter.isEmpty())
            filter += u';';
        filter += p;
    }
    config().set(u"Media_File_Filter", filter);
}

void MediaLister::finish(bool storeScreen)
{
    if (!m_main)
        return;
    m_list.boundColumnWidths();
    m_list.showCount();
    m_list.setPanel(4, QString());
    Q_EMIT m_list.toolbarRefreshRequested();
    if (storeScreen && listingHooks().storeScreen)
        listingHooks().storeScreen();
}

void commandRepertoire(MediaList &list)
{
    list.setListMode(QStringLiteral("/0"));
    // Sets list mode "/0", then lists the current directory alone, without album directories,
    // replacing the lines and storing the screen.
    MediaLister(list).listDirectory(currentMediaDirectory(), config().text(u"Media_File_Filter"), false, false, true);
}

// Lists every configured directory with its album directories, finishes the list as a selection
// and stores the screen.
void commandRepertoires(MediaList &list) { MediaLister(list).listAllDirectories(true, true); }

} // namespace au
