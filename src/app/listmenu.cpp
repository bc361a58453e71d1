/*
 * Builds the context menu of a media list, keeps a list clipboard in a session file, and runs the
 * entry the user picks. `listMenu` turns a `ListMenuFacts` snapshot into entries with their
 * captions, visibility and enabled state. `ListMenu::open` gathers those facts with `factsFor` and
 * stores the list, the external flag, the mouse button, the modifiers and the entries. `run` later
 * acts only on an entry of that stored menu, so `open` must come first for each opening. The
 * clipboard functions share one file of CRLF-separated UTF-8 paths that copy writes, paste reads
 * and a rename rewrites.
 */
#include "app/listmenu.h"

#include "app/picturecommands.h"

#include "app/fileinfo.h"

#include "app/mainsession.h"
#include "app/princip.h"
#include "app/selectorcommands.h"
#include "base/err.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/textfile.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/report.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "platform/services.h"
#include "platform/shell.h"
#include "playback/nowplaying.h"
#include "playback/playlist.h"
#include "playback/playlistsearch.h"
#include "selector/selectormenu.h"
#include "selector/selectormodel.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace au {

namespace {

using I = ListMenuItem;

// One title serves both the directory-adding dialog and the confirmation box that follows it.
const QString kAddDirectoryTitle = QStringLiteral("Addition d'un répertoire dans la configuration");

// A missing key gives the fallback rather than false: with no "SafeDelInProgress" key, `factsFor`
// sees true.
bool flagOr(QStringView name, bool fallback) { return config().has(name) ? config().flag(name) : fallback; }

// Sets only the item, caption and submenu flag; every other field keeps the default of
// `ListMenuEntry`.
ListMenuEntry item(I which, const QString &caption, bool inSubmenu = false)
{
    ListMenuEntry e;
    e.item = which;
    e.caption = caption;
    e.inSubmenu = inSubmenu;
    return e;
}

// A separator still carries its own item, so the rules below can hide it like a command.
ListMenuEntry separator(I which)
{
    ListMenuEntry e;
    e.item = which;
    e.separator = true;
    return e;
}

// The empty test comes first, so an unset path never reaches `QFileInfo`.
bool isFile(const QString &path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

} // namespace

std::vector<ListMenuEntry> listMenu(const ListMenuFacts &f)
{
    // The entries in menu order; the two entries built with `true` sit in the "Ou&vrir avec"
    // submenu, and their captions are replaced below when a program is found.
    std::vector<ListMenuEntry> m = {
        item(I::QuickPlay, QStringLiteral("&Jouer rapidement le fichier (...)")),
        item(I::PlaySelection, QStringLiteral("Jouer sélection en co&urs")),
        item(I::AppendNowPlaying, QStringLiteral("Additionner sélection dans En c&ours")),
        separator(I::PlaySeparator),
        item(I::OpenWith, QStringLiteral("Ou&vrir avec")),
        item(I::OpenWithPlayer, QStringLiteral("Programme1"), true),
        item(I::OpenWithAssociated, QStringLiteral("[Vide]"), true),
        separator(I::OpenSeparator),
        item(I::Cut, QStringLiteral("Couper la sélection")),
        item(I::Copy, QStringLiteral("Copier la sélection")),
        item(I::Paste, QStringLiteral("Coller la sélection")),
        separator(I::ClipboardSeparator),
        item(I::SaveNewPlaylist, QStringLiteral("Enregistrer sélection dans &nouvelle playlist...")),
        item(I::AddExistingPlaylist, QStringLiteral("Additionner sélection dans playlist &existante...")),
        item(I::AddLastPlaylist, QStringLiteral("A&dditionner sélection dans [NomPlaylist]")),
        separator(I::PlaylistSeparator),
        item(I::SearchPlaylists, QStringLiteral("Rechercher fichiers sélectionnés dans &playlists...")),
        item(I::GoTo, QStringLiteral("A&tteindre...")),
        item(I::FileInfo, QStringLiteral("In&fo fichiers...")),
        separator(I::InfoSeparator),
        item(I::Delete, QStringLiteral("&Supprimer les fichiers sélectionnés...")),
        item(I::RenameFile, QStringLiteral("Reno&mmer fichier ...")),
        item(I::ReplaceReference, QStringLiteral("&Remplacer la référence du fichier...")),
        item(I::ImportPicture, QStringLiteral("Importer une image associée...")),
        separator(I::FileSeparator),
        item(I::AddDirectory, QStringLiteral("Additionner le répertoire dans la &configuration")),
    };
    // Returns a reference into `m`, so every change made through it lands in the menu that is
    // returned.
    auto e = [&m](I which) -> ListMenuEntry & {
        for (ListMenuEntry &x : m)
            if (x.item == which)
                return x;
        return m.front();
    };
    // Sets the enabled state of several entries in one call.
    auto enable = [&e](std::initializer_list<I> items, bool on) {
        for (I i : items)
            e(i).enabled = on;
    };

    // "Ou&vrir avec": the external player and the desktop's program, with one selected line only. The
    // same program twice is offered once, under the desktop's entry; Linux paths are compared exactly.
    e(I::OpenWith).enabled = false;
    // Both submenu entries start hidden or disabled, and only a single selected line can show
    // them.
    e(I::OpenWithPlayer).visible = false;
    e(I::OpenWithAssociated).enabled = false;
    // Example: with the player and the desktop's program both "/usr/bin/player", the associated
    // entry is enabled, the player entry is hidden again, and "Ou&vrir avec" is enabled through
    // the associated entry.
    if (f.selected == 1) {
        if (!f.externalPlayer.isEmpty()) {
            e(I::OpenWithPlayer).caption = fileNameOf(f.externalPlayer);
            e(I::OpenWithPlayer).target = f.externalPlayer;
            e(I::OpenWithPlayer).visible = true;
        }
        if (!f.associatedProgram.isEmpty()) {
            e(I::OpenWithAssociated).caption = fileNameOf(f.associatedProgram);
            e(I::OpenWithAssociated).target = f.associatedProgram;
            e(I::OpenWithAssociated).application = f.associatedApplication;
            e(I::OpenWithAssociated).enabled = true;
            if (f.associatedProgram == f.externalPlayer)
                e(I::OpenWithPlayer).visible = false;
        }
        e(I::OpenWith).enabled = e(I::OpenWithPlayer).visible || e(I::OpenWithAssociated).enabled;
    }

    // Defaults before the selection rules: quick play is hidden and the single-file commands are
    // off until one line is selected.
    e(I::QuickPlay).visible = false;
    enable({I::AddLastPlaylist, I::RenameFile, I::ReplaceReference, I::ImportPicture, I::AddDirectory}, false);
    // Paste depends only on the clipboard file existing, never on the selection.
    e(I::Paste).enabled = f.clipboardExists;

    // With nothing selected every command that works on the selection is disabled; the `<= 0` also
    // covers a negative count.
    if (f.selected <= 0) {
        enable({I::PlaySelection, I::AppendNowPlaying, I::SaveNewPlaylist, I::AddExistingPlaylist, I::SearchPlaylists,
                I::GoTo, I::FileInfo, I::Delete, I::Cut, I::Copy},
               false);
    } else if (f.selected == 1) {
        // One line selected: quick play takes the place of "play selection"; renaming and
        // importing a picture need the file on disk, while replacing the reference and adding the
        // directory are offered for a missing file too.
        e(I::PlaySelection).visible = false;
        e(I::QuickPlay).visible = true;
        enable({I::RenameFile, I::ImportPicture}, f.selectedFileExists);
        enable({I::ReplaceReference, I::AddDirectory}, true);
    }
    // The caption names the last playlist's file, and the entry needs at least one selected line.
    if (f.selected > 0 && !f.lastPlaylist.isEmpty()) {
        e(I::AddLastPlaylist).caption = QStringLiteral("A&dditionner sélection dans ") + fileNameOf(f.lastPlaylist);
        e(I::AddLastPlaylist).enabled = true;
    }
    // These rules come after the selection rules and only disable, so they win: without
    // "SafeFileFM", rename stays off even for one existing file.
    if (!f.playlistDirFixed)
        enable({I::SaveNewPlaylist, I::AddExistingPlaylist}, false);
    if (!f.safeFile)
        enable({I::RenameFile, I::ReplaceReference}, false);
    if (f.nowPlayingView)
        e(I::AppendNowPlaying).enabled = false;
    // With "SafeDelInProgress" off and a non-empty now-playing list, playing the selection is
    // refused.
    if (!f.safeDelInProgress && f.nowPlayingCount > 0)
        e(I::PlaySelection).enabled = false;

    // Entries hidden here also cannot run, since `run` ignores entries that are not visible.
    if (f.external)
        for (I i : {I::QuickPlay, I::PlaySelection, I::AppendNowPlaying, I::PlaySeparator, I::Cut, I::Paste,
                    I::ClipboardSeparator, I::SaveNewPlaylist, I::AddExistingPlaylist, I::AddLastPlaylist, I::GoTo,
                    I::Delete, I::FileSeparator, I::AddDirectory})
            e(i).visible = false;
    return m;
}

// ---- The list clipboard ----

QString listClipboardFile() { return appDirs().sessionTempFile(8); }

namespace {

// Lines are joined with CRLF and no final line break; the reader skips empty lines.
QByteArray clipboardBytes(const QStringList &paths)
{
    return paths.join(QStringLiteral("\r\n")).toUtf8();
}

// A clipboard file that does not exist is no error; a failed removal raises error 75 and reports
// it.
void removeClipboard()
{
    const QString file = listClipboardFile();
    if (!file.isEmpty() && QFileInfo::exists(file) && !QFile::remove(file)) {
        raiseError(75);
        reportError(QStringLiteral("EqCopySelect"), QStringLiteral("Fichier '") + file + u'\'');
    }
}

// The first path whose file is missing, or an empty text.
QString firstMissing(const QStringList &paths)
{
    for (const QString &p : paths)
        if (!QFileInfo::exists(p))
            return p;
    return QString();
}

void missingBox(const QString &path)
{
    showBox(QStringLiteral("Fichier '") + path + QStringLiteral("' inexistant !"), Box::OkOnly | Box::Information,
            product::title(QStringLiteral("Opération impossible")));
}

} // namespace

// The old clipboard is removed before anything is checked, so a refused copy leaves no clipboard
// at all and paste is disabled afterwards.
bool copyToListClipboard(const QStringList &paths)
{
    removeClipboard();
    const QString file = listClipboardFile();
    if (file.isEmpty() || paths.isEmpty())
        return false;
    // One missing file refuses the whole copy, with a box that names the first missing path.
    if (const QString missing = firstMissing(paths); !missing.isEmpty()) {
        missingBox(missing);
        return false;
    }
    int code = 0;
    // A failure without a code of its own is raised as error 75.
    if (!writeFileAtomic(file, clipboardBytes(paths), &code)) {
        raiseError(code ? code : 75);
        reportError(QStringLiteral("EqCopySelect"), QStringLiteral("Fichier '") + file + u'\'');
        return false;
    }
    return true;
}

// Returns true with no paths when there is no clipboard file; false only when reading fails. Empty
// lines and files gone since the copy are dropped.
bool listClipboardPaths(QStringList &paths)
{
    paths.clear();
    const QString file = listClipboardFile();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return true;
    QStringList lines;
    int code = 0;
    if (!readTextLines(file, lines, &code)) {
        raiseError(code ? code : 75);
        reportError(QStringLiteral("EqPasteSelect"), QStringLiteral("Fichier '") + file + u'\'');
        return false;
    }
    for (const QString &line : std::as_const(lines))
        if (!line.isEmpty() && QFileInfo::exists(line))
            paths << line;
    return true;
}

// Every line equal to `oldPath` becomes `newPath`, or disappears when `newPath` is empty: lines
// "a", "b", "a" with "a" → "c" give "c", "b", "c". The file is rewritten only when a line matched.
bool replaceListClipboardReferences(const QString &oldPath, const QString &newPath)
{
    const QString file = listClipboardFile();
    if (oldPath.isEmpty() || oldPath == newPath || file.isEmpty() || !QFileInfo::exists(file))
        return true;
    QStringList lines;
    int code = 0;
    if (!readTextLines(file, lines, &code)) {
        raiseError(code ? code : 75);
        reportError(QStringLiteral("Renommer fichier média dans les PlayLists"),
                    QStringLiteral("Fichier : <Fichier interne>"));
        return false;
    }
    QStringList out;
    bool matched = false;
    for (const QString &line : std::as_const(lines)) {
        if (line != oldPath) {
            out << line;
            continue;
        }
        matched = true;
        if (!newPath.isEmpty())
            out << newPath;
    }
    if (!matched)
        return true;
    if (!writeFileAtomic(file, clipboardBytes(out), &code)) {
        raiseError(code ? code : 75);
        reportError(QStringLiteral("Renommer fichier média dans les PlayLists"),
                    QStringLiteral("Fichier : <Fichier interne>"));
        return false;
    }
    return true;
}

// The root directory is refused; the confirmation box appears only when the directory was really
// added.
bool addDirectoryOfFile(const QString &file)
{
    const QString dir = directoryOf(file);
    if (dir.isEmpty() || dir == u"/")
        return false;
    if (addMediaDirectory(dir, -1, false, kAddDirectoryTitle) != DirAdded)
        return false;
    showBox(QStringLiteral("Répertoire enregistré.\n(") + dir + u')', Box::OkOnly | Box::Information,
            product::programTitle + QStringLiteral(" : ") + kAddDirectoryTitle);
    return true;
}

// ---- The menu of one opening ----

ListMenu::ListMenu(MainSession &session) : m_session(session) {}

// The player and the desktop's program are looked up only for a single selected line; the player
// path from "Prog_Player" counts only when it names an existing file.
ListMenuFacts ListMenu::factsFor(MediaList &list, bool external) const
{
    ListMenuFacts f;
    const QStringList selected = list.selectedPaths();
    f.selected = int(selected.size());
    if (f.selected == 1) {
        const QString &path = selected.first();
        f.selectedFileExists = QFileInfo::exists(path);
        const QString player = config().text(u"Prog_Player");
        if (isFile(player))
            f.externalPlayer = player;
        if (Shell *shell = services().shell; shell && f.selectedFileExists) {
            // The desktop's program is started by its desktop entry; its path names it in the menu.
            f.associatedApplication = shell->defaultApplicationId(path);
            // The program's path is asked for only when the desktop names an application for the
            // file.
            if (!f.associatedApplication.isEmpty())
                f.associatedProgram = shell->defaultApplicationPath(path);
        }
    }
    f.clipboardExists = isFile(listClipboardFile());
    const QString last = m_session.princip().state().lastPlaylistShown;
    if (isFile(last))
        f.lastPlaylist = last;
    f.playlistDirFixed = playlistDirectoryOnFixedDisk();
    f.safeFile = flagOr(u"SafeFileFM", false);
    // List mode "/3" is the now-playing view, where appending to now-playing would add the list to
    // itself.
    f.nowPlayingView = list.listMode() == u"/3";
    f.safeDelInProgress = flagOr(u"SafeDelInProgress", true);
    f.nowPlayingCount = m_session.nowPlaying().count();
    f.external = external;
    return f;
}

// The button and modifiers are kept for quick play, which reads them when the entry runs.
std::vector<ListMenuEntry> ListMenu::open(MediaList &list, bool external, int button, int modifiers)
{
    m_list = &list;
    m_external = external;
    m_button = button;
    m_modifiers = modifiers;
    m_entries = listMenu(factsFor(list, external));
    return m_entries;
}

// The pointer points into `m_entries` and stays valid only until the next `open`.
const ListMenuEntry *ListMenu::entry(ListMenuItem which) const
{
    for (const ListMenuEntry &e : m_entries)
        if (e.item == which)
            return &e;
    return nullptr;
}

// The counts reach the command rules only for the main window's list.
void ListMenu::refreshCounts()
{
    if (!m_list)
        return;
    m_list->showCount();
    if (m_list == &m_session.mediaList())
        m_session.princip().setListCounts(m_list->count(), m_list->selectedCount());
}

void ListMenu::runMainCommand(const char16_t *name) { m_session.princip().run(QStringView(name)); }

// Entries that the opened menu hid or disabled never run; commands limited to the main window's
// list do nothing for any other list.
void ListMenu::run(ListMenuItem which)
{
    const ListMenuEntry *e = entry(which);
    if (!m_list || !e || !e->visible || !e->enabled)
        return;
    MediaList &list = *m_list;
    // The commands of the now-playing list and of the main menu work on the main window's list.
    const bool mainList = &list == &m_session.mediaList();
    switch (which) {
    case I::QuickPlay:
        // The button and modifiers stored by `open` decide the quick-play variant.
        if (mainList)
            m_session.nowPlaying().quickPlay(PlayerController::buttonSharesModifier(m_button, m_modifiers));
        break;
    case I::PlaySelection:
        if (mainList)
            m_session.nowPlaying().playSelection();
        break;
    case I::AppendNowPlaying:
        if (mainList)
            m_session.nowPlaying().appendSelection();
        break;
    case I::OpenWithPlayer:
    case I::OpenWithAssociated:
        openWith(*e);
        break;
    case I::Cut:
        cut();
        break;
    case I::Copy:
        copy();
        break;
    case I::Paste:
        paste();
        break;
    case I::SaveNewPlaylist:
        if (mainList)
            runMainCommand(u"MNLectureEnrNouvPlaylist");
        break;
    case I::AddExistingPlaylist:
        if (mainList)
            runMainCommand(u"MNLectureEnrExistPlaylist");
        break;
    case I::AddLastPlaylist:
        addToLastPlaylist();
        break;
    case I::SearchPlaylists:
        searchInPlaylists(list.selectedPaths());
        break;
    case I::Delete:
        if (mainList)
            runMainCommand(u"MNEditionEffacerSelection");
        break;
    case I::RenameFile:
        m_session.renameSelectedFileOf(list);
        break;
    case I::ReplaceReference:
        m_session.replaceReferenceOfCurrentLine(list);
        break;
    case I::AddDirectory:
        addDirectory();
        break;
    case I::GoTo:
        if (mainList)
            runMainCommand(u"MNEditionAtteindre");
        break;
    case I::FileInfo:
        openFileInfo(list.selectedPaths());
        break;
    case I::ImportPicture:
        m_session.pictureCommands().importPicture(list.selectedPaths().value(0));
        break;
    default:
        break;
    }
}

// The program and the selected file are checked again when the entry runs, and nothing happens if
// either is gone.
void ListMenu::openWith(const ListMenuEntry &entry)
{
    if (!m_list)
        return;
    const QStringList selected = m_list->selectedPaths();
    const QString &program = entry.target;
    if (selected.isEmpty() || !isFile(program) || !QFileInfo::exists(selected.first()))
        return;
    const QString &file = selected.first();
    const QString title = product::title(QStringLiteral("Ouvrir avec"));
    Shell *shell = services().shell;
    bool started = false;
    if (entry.item == ListMenuItem::OpenWithAssociated) {
        // The desktop's program only through its desktop entry: the entry's own arguments come with it
        // ("env VAR=... program %U", "flatpak run ... %U"), never its bare executable.
        started = shell && !entry.application.isEmpty() && shell->openWithApplication(entry.application, file);
    } else if (isCommandRunner(program)) {
        // A shell, `env` or an interpreter would read the media file as a script.
        showBox(QStringLiteral("Le programme '") + program
                    + QStringLiteral("' est un interpréteur de commandes ou un lanceur de programmes : il exécuterait "
                                     "le fichier au lieu de l'ouvrir. Choisissez le lecteur lui-même dans la "
                                     "configuration."),
                Box::OkOnly | Box::Exclamation, title);
        return;
    } else {
        // The media file is passed as the program's only argument.
        started = shell && shell->launch(program, {file});
    }
    // A refused start, including one with no shell service, ends in a box naming the program.
    if (!started)
        showBox(QStringLiteral("Le programme '") + program + QStringLiteral("' n'a pas pu être démarré."),
                Box::OkOnly | Box::Exclamation, title);
}

void ListMenu::copy()
{
    if (m_list)
        copyToListClipboard(m_list->selectedPaths());
}

void ListMenu::cut()
{
    if (!m_list)
        return;
    MediaList &list = *m_list;
    // Only the main window's list offers the cut; its now-playing view stays the now-playing list.
    if (&list != &m_session.mediaList())
        return;
    const QStringList paths = list.selectedPaths();
    // Every file is looked at before any line leaves the list: a refused cut keeps the list whole.
    if (!copyToListClipboard(paths))
        return;
    // The selected rows are taken after the clipboard is written and are removed through the
    // now-playing list, which also serves the main list.
    QList<int> rows;
    for (const QModelIndex &index : list.selection()->selectedRows())
        rows << index.row();
    m_session.nowPlaying().removeViewRows(rows);
    refreshCounts();
    m_session.princip().refreshCommands();
}

// Counts are refreshed even when nothing was pasted or reading failed.
void ListMenu::paste()
{
    if (!m_list)
        return;
    MediaList &list = *m_list;
    QStringList paths;
    if (listClipboardPaths(paths) && !paths.isEmpty()) {
        if (&list == &m_session.mediaList() && list.listMode() == u"/3") {
            // The now-playing view is the list: the pasted files join both.
            m_session.nowPlaying().appendDropped(paths);
        } else {
            // In any other list or mode, the pasted paths become lines added in one batch.
            list.beginBatch();
            for (const QString &p : std::as_const(paths))
                list.addLine(p);
            list.endBatch();
        }
    }
    refreshCounts();
}

// A selection larger than the now-playing capacity is cut to that capacity after a warning.
void ListMenu::addToLastPlaylist()
{
    if (!m_list)
        return;
    const QString path = m_session.princip().state().lastPlaylistShown;
    if (!isFile(path))
        return;
    QStringList selection = m_list->selectedPaths();
    if (selection.size() > NowPlaying::capacity()) {
        warnTooManyFiles(NowPlaying::capacity());
        selection = selection.mid(0, NowPlaying::capacity());
    }
    bool ok = false;
    const QStringList added = appendToPlaylist(path, selection, &ok);
    MediaList &main = m_session.mediaList();
    // The playlist on show takes the new lines at once.
    if (!added.isEmpty() && main.listMode() == fileNameOf(path)) {
        main.beginBatch();
        for (const QString &a : added)
            main.addLine(a);
        main.endBatch();
        main.showCount();
    }
    // The counts of the main list are pushed even when it did not change.
    m_session.princip().setListCounts(main.count(), main.selectedCount());
}

// The selector is brought up to date only after a directory was really added to the configuration.
void ListMenu::addDirectory()
{
    if (!m_list)
        return;
    const QStringList selected = m_list->selectedPaths();
    if (selected.isEmpty() || !addDirectoryOfFile(selected.first()))
        return;
    m_session.selector().bringUpToDate(m_session.selectorCommands().options(), true);
}

} // namespace au
