/*
 * Keeps the state the main window's command rules read and dispatches its commands. Each setter
 * writes its piece of `PrincipState` and calls `changed()`, which reruns the tool bar's enabling
 * and emits `commandsChanged` so the window asks `evaluate` again. `evaluate` takes the command
 * definition's rule, then disables actions that have no implementation, that wait while busy, or
 * whose tool-bar button is off. `run` checks `evaluate` again before calling an installed action,
 * or else the definition's own. The same file also holds the start-up window-size check, the
 * rolled-up window, the open-file dialog and the status-panel message.
 */
#include "app/princip.h"

#include "app/appshell.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "config/albumname.h"
#include "config/configuration.h"
#include "config/filetypes.h"
#include "config/report.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "platform/shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

namespace au {

// Example with a 8000 × 5000 screen: top 0 and height 6340 overflow 5000, so height becomes 3630
// and top (5000 − 3630) / 2 = 685; left 2000 and width 9090 give 11090 > 10720 (1.34 × 8000), so
// width becomes 5100 and left 1450.
WindowGeometry checkWindowSize(WindowGeometry g, int screenWidth, int screenHeight)
{
    // Minimums come first so the overflow tests below use the grown size.
    g.height = std::max(g.height, minWindowHeight);
    g.width = std::max(g.width, minWindowWidth);
    if (g.top + g.height > screenHeight) {
        g.height = minWindowHeight;
        // The max with 0 keeps the window on screen when the screen is smaller than the minimum.
        g.top = std::max(0, (screenHeight - g.height) / 2);
    }
    // The old check let a window reach a third beyond the screen's width before bringing it back.
    if (double(g.left) + g.width > 1.34 * screenWidth) {
        g.width = minWindowWidth;
        g.left = std::max(0, (screenWidth - g.width) / 2);
    }
    g.pictureWidth = std::max(g.pictureWidth, minSelectorWidth);
    g.treeWidth = std::max(g.treeWidth, minSelectorWidth);
    return g;
}

namespace {
// Set only by the first controller built; a later one never replaces it, and it falls back to null
// when that first one is destroyed.
Princip *g_princip = nullptr;
}

Princip::Princip(QObject *parent) : QObject(parent), m_tools(*this)
{
    if (!g_princip)
        g_princip = this;
}

Princip::~Princip()
{
    if (g_princip == this)
        g_princip = nullptr;
}

Princip *Princip::instance() { return g_princip; }

void Princip::changed()
{
    // The tool bar runs first because it mirrors its disabled keys into the state, so rules that
    // read `disabledTools` see them when listeners react to the signal.
    refreshToolBar();
    Q_EMIT commandsChanged();
}

void Princip::setState(const PrincipState &state)
{
    // The disabled tool keys belong to the tool bar's mirror, so a replaced state keeps the
    // current set instead of the caller's.
    const QSet<QString> disabled = m_state.disabledTools;
    m_state = state;
    m_state.disabledTools = disabled;
    changed();
}

void Princip::setListMode(const QString &mode) { m_state.listMode = mode; changed(); }
void Princip::setListCounts(int lines, int selected)
{
    // Negative counts become 0 and the selection never exceeds the lines: (-3, 5) gives 0 and 0,
    // (10, 12) gives 10 and 10.
    m_state.lineCount = std::max(0, lines);
    m_state.selectedCount = std::clamp(selected, 0, m_state.lineCount);
    changed();
}
void Princip::setListSelection(int lines, int selected, const QString &path, bool exists)
{
    m_state.lineCount = std::max(0, lines);
    m_state.selectedCount = std::clamp(selected, 0, m_state.lineCount);
    m_state.selectedPath = path;
    m_state.selectedFileExists = exists;
    changed();
}
void Princip::setSelectedFile(const QString &path, bool exists)
{
    m_state.selectedPath = path;
    m_state.selectedFileExists = exists;
    changed();
}
void Princip::setListView(int view) { m_state.listView = view; changed(); }
void Princip::setAlbumDirectoryShown(bool shown) { m_state.albumDirectoryShown = shown; changed(); }
void Princip::setMoveButtons(bool up, bool down)
{
    m_state.canMoveUp = up;
    m_state.canMoveDown = down;
    changed();
}
void Princip::setPlayer(bool holdsFile, bool isVideo, bool atEnd)
{
    m_state.playerHoldsFile = holdsFile;
    // Without a file the player is never reported as showing video.
    m_state.playerIsVideo = holdsFile && isVideo;
    m_state.playerAtEnd = atEnd;
    changed();
}
void Princip::setExternalPlayer(bool exists, bool inUse)
{
    m_state.externalPlayerExists = exists;
    m_state.externalPlayerInUse = inUse;
    changed();
}
void Princip::setNowPlayingCount(int count) { m_state.nowPlayingCount = std::max(0, count); changed(); }
void Princip::setJukeBox(bool running, bool fileExists)
{
    m_state.jukeBoxRunning = running;
    m_state.jukeBoxFileExists = fileExists;
    changed();
}
void Princip::setSleepTimer(bool on) { m_state.sleepTimerOn = on; changed(); }
void Princip::setCdMode(bool on) { m_state.cdMode = on; changed(); }
void Princip::setSelectorNode(SelectorNode node, bool underDirectoryPart, bool hasLines, bool playlistProtected)
{
    m_state.node = node;
    m_state.nodeUnderDirectoryPart = underDirectoryPart;
    m_state.nodeHasLines = hasLines;
    m_state.playlistProtected = playlistProtected;
    changed();
}
void Princip::setMediaDirectories(int count, const QString &current)
{
    m_state.mediaDirCount = std::max(0, count);
    m_state.currentMediaDir = current;
    changed();
}
void Princip::setPlaylistDirectory(bool hasM3u, bool localFixed)
{
    m_state.playlistDirHasM3u = hasM3u;
    m_state.playlistDirLocalFixed = localFixed;
    changed();
}
void Princip::setLastPlaylistShown(const QString &path, bool exists)
{
    m_state.lastPlaylistShown = path;
    m_state.lastPlaylistExists = exists;
    changed();
}
void Princip::setResumeFileExists(bool exists) { m_state.resumeFileExists = exists; changed(); }
void Princip::setHelpFiles(bool readMe, bool tipOfDay)
{
    m_state.readMeExists = readMe;
    m_state.tipOfDayExists = tipOfDay;
    changed();
}
void Princip::setScreenMemory(bool menu, bool previous, bool erase, bool next)
{
    m_state.screenMemoryMenu = menu;
    m_state.screenPrevious = previous;
    m_state.screenErase = erase;
    m_state.screenNext = next;
    changed();
}
void Princip::setBusy(bool busy) { m_state.busy = busy; changed(); }
void Princip::setProfileMenuVisible(bool v) { m_state.profileMenuVisible = v; changed(); }
void Princip::setReducedSizeVisible(bool v) { m_state.reducedSizeVisible = v; changed(); }
void Princip::setCdAudioVisible(bool v) { m_state.cdAudioVisible = v; changed(); }
void Princip::setSupplementsVisible(bool v) { m_state.supplementsVisible = v; changed(); }
void Princip::setSystemCommandsVisible(bool v) { m_state.systemCommandsVisible = v; changed(); }

// ---- Commands ----

bool Princip::isAvailable(QStringView name) const
{
    // Only action entries can be available; menus and unknown names answer false.
    const CommandDef *d = findCommand(name);
    if (!d || d->kind != CommandKind::Action)
        return false;
    // The lookup uses the definition's name, the key under which `setAction` stores installed
    // actions.
    return d->action || m_actions.contains(d->name);
}

CommandState Princip::evaluate(QStringView name) const
{
    CommandState c;
    // An unknown name is both hidden and disabled.
    const CommandDef *d = findCommand(name);
    if (!d) {
        c.enabled = c.visible = false;
        return c;
    }
    // Without a rule the entry keeps `CommandState`'s defaults before the checks below.
    if (d->rule)
        d->rule(m_state, c);
    if (d->kind == CommandKind::Action) {
        if (!isAvailable(name))
            c.enabled = false;
        // The commands wait while a long loop runs; leaving the program stays possible.
        if (m_state.busy && !d->name.startsWith(u"MNFichierQuitter"))
            c.enabled = false;
        // A tool-only command follows its button.
        if (d->menu.isEmpty() && !d->toolKey.isEmpty() && !toolEnabled(d->toolKey == tool::externalProgram
                                                                            ? externalButtonKey()
                                                                            : d->toolKey))
            c.enabled = false;
    }
    return c;
}

std::vector<std::pair<QString, CommandState>> Princip::menuOpening(QStringView menu) const
{
    std::vector<std::pair<QString, CommandState>> out;
    // Depth first: a submenu's own entry comes before the entries under it, so the list follows
    // the menu's order at every level.
    for (const CommandDef *d : menuEntries(menu)) {
        out.emplace_back(d->name, evaluate(d->name));
        if (d->kind == CommandKind::Menu) {
            auto inner = menuOpening(d->name);
            out.insert(out.end(), inner.begin(), inner.end());
        }
    }
    return out;
}

// The action installed by a feature wins over the definition's own; an empty stored function is
// passed over.
bool Princip::run(QStringView name)
{
    const CommandDef *d = findCommand(name);
    if (!d || d->kind != CommandKind::Action)
        return false;
    // A shortcut may arrive after the state changed: the rule is asked again.
    if (!evaluate(name).enabled)
        return false;
    if (auto it = m_actions.constFind(d->name); it != m_actions.constEnd() && *it) {
        (*it)();
        return true;
    }
    if (d->action) {
        d->action(*this);
        return true;
    }
    return false;
}

// An empty function removes the installed action, which can make the command unavailable; the
// refresh lets menus and tool bar show that.
void Princip::setAction(const QString &name, std::function<void()> action)
{
    if (action)
        m_actions.insert(name, std::move(action));
    else
        m_actions.remove(name);
    changed();
}

// ---- Commands built here ----

void Princip::quit(bool withoutSaving)
{
    if (AppShell *shell = appShell())
        shell->quit(withoutSaving);
}

// Nothing happens without a view. Rolling up stores the current height and shrinks the window to
// its caption and menu bar; unrolling restores the stored height.
void Princip::toggleRolled()
{
    if (!m_view)
        return;
    if (!m_state.rolled) {
        m_heightBeforeRoll = m_view->heightTwips();
        m_state.rolled = true;
        m_view->setRolledHeight(m_view->frameHeightTwips(), true);
    } else {
        m_state.rolled = false;
        m_view->setRolledHeight(m_heightBeforeRoll, false);
    }
    // Only the commands are refreshed here; the tool bar is not run again.
    Q_EMIT commandsChanged();
}

void Princip::setOpeners(std::function<void(const QString &)> playlist, std::function<void(const QString &)> media)
{
    m_openPlaylist = std::move(playlist);
    m_openMedia = std::move(media);
}

namespace {

// The label is UTF-16 for its accented text; the patterns are Latin-1 extensions separated by
// single spaces.
struct OpenFilter {
    const char16_t *label;
    const char *patterns;
};

// The file kinds of the open dialog, in their order; the last entry gathers them all.
const OpenFilter openFilters[] = {
    {u"Fichier audio", "wav snd au aif aifc aiff wma"},
    {u"Fichier MPEG", "mp3 mpeg mpg mp1 mp2"},
    {u"PlayList m3u", "m3u m3u8"},
    {u"Fichier vidéo", "avi wmv"},
    {u"Fichier Windows Média", "asf wm wma wmv"},
    {u"Fichier Vorbis", "ogg"},
    {u"Fichier Real média", "rmvb"},
    {u"Fichier MIDI", "mid rmi midi"},
};

// The extensions of the fixed kinds, then the audio and video types of the configuration that they miss.
QStringList openExtensions()
{
    // Duplicates are dropped without regard to case, keeping the first spelling; for example "wma"
    // and "wmv" appear once although two kinds list them. Configuration types are lowered and
    // empty entries skipped.
    QStringList all;
    const auto add = [&all](const QString &e) {
        bool known = false;
        for (const QString &a : all)
            known = known || sameNoCase(a, e);
        if (!known && !e.isEmpty())
            all << e;
    };
    for (const OpenFilter &f : openFilters)
        for (const QString &e : QString::fromLatin1(f.patterns).split(u' '))
            add(e);
    for (const QString &e : ListeExtAudio() + ListeExtVideo())
        add(e.toLower());
    return all;
}

// {"mp3", "ogg"} gives "*.mp3 *.ogg".
QString patternsOf(const QStringList &extensions)
{
    QStringList p;
    for (const QString &e : extensions)
        p << QStringLiteral("*.") + e;
    return p.join(u' ');
}

} // namespace

// One filter per fixed kind, such as "Fichier Vorbis (*.ogg)", then a "Tous médias" filter with
// every known extension appended last.
QStringList Princip::openFileFilters()
{
    QStringList filters;
    for (const OpenFilter &f : openFilters)
        filters << QString::fromUtf16(f.label) + QStringLiteral(" (")
                + patternsOf(QString::fromLatin1(f.patterns).split(u' ')) + u')';
    filters << QStringLiteral("Tous médias (") + patternsOf(openExtensions()) + u')';
    return filters;
}

void Princip::openFile()
{
    Prompter *prompter = services().prompter;
    if (!prompter)
        return;
    // The dialog starts where the last file was chosen, on that file when it is still there.
    QString dir = config().text(u"DlgBox_OpenFile_Path");
    // Falls back to the user's music folder, then to the home folder, when the stored folder is
    // missing.
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
        if (dir.isEmpty() || !QFileInfo(dir).isDir())
            dir = QDir::homePath();
    }
    QString start = dir;
    const QString lastName = config().text(u"DlgBox_OpenFile_FileName");
    // The last name is used only as a plain file name that still exists in that folder.
    if (!lastName.isEmpty() && !lastName.contains(u'/') && QFileInfo(withSlash(dir) + lastName).isFile())
        start = withSlash(dir) + lastName;
    const QString path = prompter->openFile(QStringLiteral("Ouvrir un fichier"), start, openFileFilters());
    if (path.isEmpty())
        return;
    // The folder and name are stored before the extension check, so a rejected file is still the
    // dialog's next start.
    config().set(u"DlgBox_OpenFile_Path", directoryOf(path));
    config().set(u"DlgBox_OpenFile_FileName", fileNameOf(path));
    const QString ext = extensionOf(path);
    // m3u and m3u8 count as playlists first; the media test skips them because the all-media list
    // contains them too.
    const bool playlist = sameNoCase(ext, u"m3u") || sameNoCase(ext, u"m3u8");
    bool media = false;
    for (const QString &e : openExtensions())
        if (!playlist && sameNoCase(e, ext))
            media = true;
    if (!playlist && !media) {
        standardMessage(QStringLiteral("Ouvrir un fichier"), QStringLiteral("Extension de fichier non reconnu"),
                        QString(), Box::Information, QStringLiteral("Opération annulée"));
        return;
    }
    // A missing opener for that kind shows a message and does nothing else.
    const auto &opener = playlist ? m_openPlaylist : m_openMedia;
    if (!opener) {
        standardMessage(QStringLiteral("Ouvrir un fichier"),
                        playlist ? QStringLiteral("L'ouverture d'une playlist n'est pas encore disponible")
                                 : QStringLiteral("L'ouverture d'un fichier média n'est pas encore disponible"),
                        QString(), Box::Information, QStringLiteral("Opération annulée"));
        return;
    }
    // The path and list mode "/1" are set before the opener runs, so the opener already sees them.
    m_lastOpened = path;
    setListMode(QStringLiteral("/1"));
    opener(path);
}

void Princip::statusPanelDoubleClicked(int index, const QString &text)
{
    Prompter *prompter = services().prompter;
    // Only the third panel (index 2) answers; a text other than the two below shows nothing.
    if (!prompter || index != 2)
        return;
    QString message;
    if (text == u"Liste" && m_state.listMode != u"/2")
        message = QStringLiteral("PlayList : ") + m_state.listMode;
    else if (text == u"Répertoire")
        message = QStringLiteral("Répertoire\u00a0: ") + m_state.currentMediaDir;
    if (message.isEmpty())
        return;
    prompter->message(message, Box::Information, product::title(QStringLiteral("Information mode actuelle")));
}

} // namespace au
