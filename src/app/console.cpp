/*
 * Runs the command window's text commands: queries ("? name") answered from the running
 * configuration, the host or values the console keeps; "Set name=value" commands that change
 * settings or console state; a few fixed commands (Version, EditPrg, EditLog, CallPrgInit, Cls);
 * and "Sub ..." routines that list, open, scan or move files through the host. execute()
 * dispatches on an upper-case copy of the command, and matches Set commands by prefix against the
 * sorted list built in the constructor. A program file sends each of its lines through execute()
 * while m_running is set, so it cannot start another program, and its errors collect in
 * m_runError. Commands that start programs, edit shared files or change stored settings get the
 * refusal text unless the rights level is 1. m_text holds the window's text, and m_commandStart
 * marks where enter() finds the typed command.
 */
#include "app/console.h"

#include "base/err.h"
#include "base/product.h"
#include "base/text.h"
#include "base/textfile.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/profiledirs.h"
#include "config/profiles.h"
#include "config/report.h"
#include "library/worktable.h"
#include "platform/services.h"
#include "platform/shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace au {

namespace {

// Reply for a command that is not recognised or has an unusable value; enter() turns a reply that
// starts with it into "Commande <...> incorrect", and isRefusal() counts it as a refusal.
const QString kError = QStringLiteral("ERREUR COMMANDE");
const QString kDone = QStringLiteral("Exécuté");
// Starting value of both the empty-artist and the empty-album texts; it ends with a no-break space
// (U+00A0).
const QString kEmptyName = QStringLiteral("<Inconnu>") + QChar(0x00A0);
// Every command reserved for level 1 answers with this text, and isRefusal() recognises it by its
// start.
const QString kRefused = QStringLiteral("Commande refusée : le profil de configuration ouvert n'a pas les pleins pouvoirs.");

// Set by setRunConsole(); the destructor clears it when it points at the console being destroyed,
// so runConsole() does not go on returning that console.
Console *g_console = nullptr;

// The same text in upper case, character for character, so that an index in one is an index in the other.
QString upperSameLength(const QString &s)
{
    // Each character is upper-cased on its own, because QString::toUpper() may change the length
    // (for example "ß" becomes "SS"). parseSetCommand() relies on this when it matches on the
    // upper-case copy but cuts the value out of the original text.
    QString u = s;
    for (QChar &c : u)
        c = c.toUpper();
    return u;
}

// Example: textForm("Version", "1.2.3") gives `Version = "1.2.3"`.
QString textForm(const QString &label, const QString &value) { return label + QStringLiteral(" = \"") + value + u'"'; }
QString boolForm(const QString &label, bool value)
{
    return label + QStringLiteral(" = ") + (value ? QStringLiteral("Vrai") : QStringLiteral("Faux"));
}
QString numberForm(const QString &label, qint64 value)
{
    // A number of 0 or more gets a space after "=", while a negative one takes that place with its
    // sign: 5 gives "X = 5", and -3 gives "X =-3".
    return label + QStringLiteral(" =") + (value >= 0 ? QStringLiteral(" ") + QString::number(value) : QString::number(value));
}
QString variableForm(const QString &label, const QString &value)
{
    // An empty value is shown as `""`; any other value is shown as it is, without quotes.
    return label + QStringLiteral(" = ") + (value.isEmpty() ? QStringLiteral("\"\"") : value);
}

// "TRUE" or "VRAI", "FALSE" or "FAUX" (the words the answers print), else a leading number above 0.
bool consoleBoolean(const QString &value)
{
    // The value is trimmed and upper-cased first, so " vrai " counts as true. A word such as "YES"
    // is neither pair, so it goes to basicVal() and counts as true only if its number is above 0.
    const QString v = upperSameLength(trimBlanks(value));
    if (v == QStringLiteral("TRUE") || v == QStringLiteral("VRAI"))
        return true;
    if (v == QStringLiteral("FALSE") || v == QStringLiteral("FAUX"))
        return false;
    return basicVal(v) > 0;
}

// The process's command line, the program as it was started then its arguments, each between double
// quotes when it is empty or holds a blank or a quote (an inner quote doubled), so that the text reads
// back as the same words; control characters are shown, never sent to a terminal.
QString processCommandLine()
{
    // Without an application object there are no arguments to read, and the answer is empty.
    if (!QCoreApplication::instance())
        return QString();
    QStringList words;
    for (const QString &a : QCoreApplication::arguments()) {
        QString w = visibleControls(a);
        // Example: the argument `a "b"` holds a blank, so its quote is doubled and the whole word
        // quoted: `"a ""b"""`.
        if (w.isEmpty() || w.contains(u' ') || w.contains(u'"'))
            w = u'"' + w.replace(u'"', QStringLiteral("\"\"")) + u'"';
        words << w;
    }
    return words.join(u' ');
}

// A function-local static, built on first use; it stays empty until setWindowMeasurer() gives it a
// function.
WindowMeasurer &measurer()
{
    static WindowMeasurer m;
    return m;
}

// A value made only of blanks counts as empty, so "Set X=   " is treated like "Set X=".
bool isEmptyValue(const QString &value) { return trimBlanks(value).isEmpty(); }

QString errorText(int number) { return QStringLiteral("Erreur n°") + QString::number(number); }

// A row maps a query name to the label its reply prints. For example, "?
// GlobNbMaxiAfficheChansons" answers under the label "NbMaxiChansons".
struct QueryRow {
    const char *name;
    const char *label; // null: the name
};

// The queries, as the command list writes them.
const QueryRow kQueries[] = {
    {"ConfigCheminInstal", nullptr},        {"ConfigCheminSon", nullptr},
    {"ConfigFiltresFichier", nullptr},      {"ConfigCheminImage", nullptr},
    {"ConfigFiltreImage", nullptr},         {"ConfigCheminPlaylist", nullptr},
    {"ConfigImageAssocie", nullptr},        {"ConfigModeListe", nullptr},
    {"ConfigCheminEditPlaylist", nullptr},  {"ConfigCheminEditTexte", nullptr},
    {"ConfigCheminPlayer", nullptr},        {"ConfigPlayerUtilise", nullptr},
    {"ConfigLecteurAutoreverse", nullptr},  {"ConfigEcritureLog", nullptr},
    {"ConfigCfgBak", nullptr},              {"ConfigTypeVueChanson", nullptr},
    {"ConfigSepChampFichier", nullptr},     {"ConfigCheminProgramme", nullptr},
    {"LangValArtisteNul", nullptr},         {"LangValAlbumNul", nullptr},
    {"GlobSecuFichier", nullptr},           {"GlobSecuConfig", nullptr},
    {"GlobSecuEfEncours", nullptr},         {"GlobSecuEnrTagNoMP3", nullptr},
    {"GlobSecuAutorModifConfig", nullptr},  {"ConfigMsgBoxEfEnCour", nullptr},
    {"ConfigMsgBoxNouveauRepAlbumINI", nullptr},
    {"ConfigVolCD.Enabled", "ConfigVolCD_Enabled"},
    {"ConfigVolCD.LstChanson.Enabled", nullptr},
    {"ListChansons.HotTracking", nullptr},  {"ListChansons.GridLines", nullptr},
    {"ListCommandes.Visible", nullptr},     {"Timer2.Enabled", nullptr},
    {"TimerLecteur.Enabled", nullptr},      {"NbMaxiChansons", nullptr},
    {"GlobNbMaxiAfficheChansons", "NbMaxiChansons"},
    {"GlobNbMaxiAfficheReps", "NbMaxiRépertoires"},
    {"ErreurMessage", nullptr},             {"GlobPlayListEnCours", nullptr},
    {"GlobTlBOutils.Customize", nullptr},   {"GlobEditeurTexteSimple", nullptr},
    {"MenuCommande.Visible", nullptr},      {"MenuSupplements.Visible", nullptr},
    {"StatEcran_Def", nullptr},             {"Form_Espace_H", nullptr},
    {"Utili.Presenta", nullptr},            {"Utili.Nom", nullptr},
    {"VarArgument1", nullptr},              {"VarArgument2", nullptr},
    {"VarArgument3", nullptr},              {"VarArgument4", nullptr},
};

// Each name becomes "Set <name>=" in m_commands, and that form is what parseSetCommand() matches
// the typed command against.
const char *const kSets[] = {
    "ListChansons.HotTracking", "ListChansons.GridLines", "ListCommandes.Visible", "ConfigLecteurAutoreverse",
    "ConfigEcritureLog", "ConfigCfgBak", "ConfigCheminProgramme", "ConfigVolCD.Enabled",
    "ConfigVolCD.LstChanson.Enabled", "LangValArtisteNul", "LangValAlbumNul", "MenuCommande.Visible",
    "MenuSupplements.Visible", "GlobSecuFichier", "GlobSecuConfig", "GlobSecuEfEncours",
    "GlobSecuAutorModifConfig", "ConfigMsgBoxEfEnCour", "ConfigMsgBoxNouveauRepAlbumINI",
    "GlobTlBOutils.Customize", "GlobEditeurTexteSimple", "Form_Espace_H", "Utili.Presenta", "VarArgument1",
    "VarArgument2", "VarArgument3", "VarArgument4", "CallPrg",
};

// These go into m_commands as they are; routine() compares the upper-case command with their
// upper-case forms.
const char *const kRoutines[] = {
    "Sub ListFichier", "Sub OuvrirFichier", "Sub JoueRapFichierSelect", "Sub ScanDisque",
    "Sub TableauNoTri.Clear", "Sub TableauNoTri.Affiche", "Sub Princip.LV.Select.Deplace",
};

// The files of one file system under `root` whose names match `pattern` without case; symbolic links
// are never followed and other file systems are not entered.
void scanTree(const QString &root, const QRegularExpression &pattern, int max, QStringList &out)
{
    // The root itself must be a directory when read with lstat, so a root that is a symbolic link
    // is not walked. Its device number limits the walk to one file system.
    struct stat rootSt;
    if (::lstat(QFile::encodeName(root).constData(), &rootSt) != 0 || !S_ISDIR(rootSt.st_mode))
        return;
    // Used as a stack: each directory's subdirectories are put ahead of what is still pending, so
    // the walk goes depth first in case-insensitive name order.
    QStringList pending{root};
    // The limit is checked again after each match inside the loop, so `out` never grows past
    // `max`.
    while (!pending.isEmpty() && out.size() < max) {
        const QString dir = pending.takeFirst();
        // With O_NOFOLLOW, a path whose last component is a symbolic link is not opened; that
        // directory is skipped.
        const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Once fdopendir() succeeds, the descriptor belongs to the DIR stream and closedir()
        // closes it; when it fails, the descriptor is closed here.
        DIR *d = ::fdopendir(fd);
        if (!d) {
            ::close(fd);
            continue;
        }
        QStringList names;
        while (dirent *e = ::readdir(d)) {
            const QString name = QFile::decodeName(e->d_name);
            if (name != QStringLiteral(".") && name != QStringLiteral(".."))
                names.append(name);
        }
        // Names are sorted without case, so files and subdirectories come in the same order on
        // every run.
        sortNoCase(names);
        QStringList subdirs;
        for (const QString &name : std::as_const(names)) {
            struct stat st;
            // fstatat() runs relative to the open directory and does not follow links, so a
            // symbolic link is neither a directory nor a regular file and is passed over.
            if (::fstatat(::dirfd(d), QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            // Avoids a double slash when the directory is "/".
            const QString path = dir.endsWith(u'/') ? dir + name : dir + u'/' + name;
            if (S_ISDIR(st.st_mode)) {
                // A directory with another device number is the mount point of another file system
                // and is not entered.
                if (st.st_dev == rootSt.st_dev)
                    subdirs.append(path);
            } else if (S_ISREG(st.st_mode) && pattern.match(name).hasMatch()) {
                out.append(path);
                // The break leaves only the name loop. The subdirectories already collected are
                // still pushed, and the outer condition then ends the walk.
                if (out.size() >= max)
                    break;
            }
        }
        ::closedir(d);
        // Example: with pending [B, C], and A holding x and y, pending becomes [A/x, A/y, B, C].
        pending = subdirs + pending;
    }
}

// The mount point of the file system that holds `path`.
QString fileSystemRoot(const QString &path)
{
    // Climbs from the absolute path to the first component that exists, so a path not yet created
    // still finds its file system; empty when nothing up to the root exists.
    QString cur = QFileInfo(path).absoluteFilePath();
    struct stat st;
    while (::lstat(QFile::encodeName(cur).constData(), &st) != 0) {
        const QString up = QFileInfo(cur).path();
        if (up == cur)
            return QString();
        cur = up;
    }
    // For a file, the search starts from its directory.
    if (!S_ISDIR(st.st_mode))
        cur = QFileInfo(cur).path();
    if (::lstat(QFile::encodeName(cur).constData(), &st) != 0)
        return QString();
    // Climbs while the parent is on the same device; the last directory before the device changes
    // (or "/") is the mount point. Example: with a device mounted at /mnt/usb, /mnt/usb/music
    // climbs to /mnt/usb, whose parent /mnt is on another device, so /mnt/usb is returned.
    for (;;) {
        const QString up = QFileInfo(cur).path();
        struct stat ust;
        if (up == cur || ::lstat(QFile::encodeName(up).constData(), &ust) != 0 || ust.st_dev != st.st_dev)
            return cur;
        cur = up;
    }
}

} // namespace

// Level 1 is the only level that the full-rights commands of this file accept.
int consoleProfileLevel() { return currentRightsLevel(); }

QString Console::rightsRefusal() { return kRefused; }

bool Console::isRefusal(const QString &reply) { return reply.startsWith(kError) || reply.startsWith(kRefused); }

ConsoleWindowOpener &opener()
{
    static ConsoleWindowOpener o;
    return o;
}
void setConsoleWindowOpener(ConsoleWindowOpener o) { opener() = std::move(o); }
// Does nothing when no opener has been set.
void openConsoleWindow(Console &console, bool programsWindow)
{
    if (opener())
        opener()(console, programsWindow);
}

Console *runConsole() { return g_console; }
void setRunConsole(Console *console) { g_console = console; }

void setWindowMeasurer(WindowMeasurer m) { measurer() = std::move(m); }

// Builds CRLF-ended lines with a blank line between groups. The real margin is the window width
// minus the list's right edge; for example, width 1000 with list left 200 and width 750 gives 50.
// The edge is summed in 64 bits, so two large ints cannot overflow.
QString windowMeasurementReport(const WindowMeasures &m, int margin)
{
    const QString nl = QStringLiteral("\r\n");
    auto line = [&](const char *label, qint64 value) { return QString::fromUtf8(label) + QString::number(value) + nl; };
    const qint64 listRight = qint64(m.listLeft) + m.listWidth;
    return line("Princip.ScaleMode=", 1) + line("Princip.Width=", m.width) + line("Princip.ScaleWidth=", m.innerWidth) + nl
           + line("Princip.TVMedia.Left=", m.selectorLeft) + line("Princip.TVMedia.Width=", m.selectorWidth) + nl
           + line("Princip.LVFichierMedia.Left=", m.listLeft) + line("Princip.LVFichierMedia.Width=", m.listWidth) + nl
           + line("Form_Espace_H theorique=", margin) + line("Form_Espace_H reel=", m.width - listRight)
           + line("Form_Espace_H reel(Scale)=", m.innerWidth - listRight);
}

// The main window's measures when a window draws it; without one every measure is 0.
QString ConsoleHost::windowReport(int margin) const
{
    // When no measurer is set, the report is built from a default WindowMeasures, so every measure
    // reads 0.
    std::optional<WindowMeasures> m;
    if (measurer())
        m = measurer()();
    return windowMeasurementReport(m.value_or(WindowMeasures{}), margin);
}

QString ConsoleHost::profileName() const { return profileSession().openProfile(); }

// Without a window, the file commands answer that there is no file list, and routine() shows that
// text as their error.
QString ConsoleHost::showFiles(const QStringList &, const QString &, bool)
{
    return QStringLiteral("Liste des fichiers absente");
}
QString ConsoleHost::quickPlaySelected() { return QStringLiteral("Liste des fichiers absente"); }
QString ConsoleHost::moveSelectedTo(const QString &) { return QStringLiteral("Liste des fichiers absente"); }

// The entries must be sorted without case; the first entry that is a case-insensitive prefix of
// the command wins. Both outputs come back empty when none matches. Example: `set VarArgument1= "a
// b"` gives the entry "Set VarArgument1=" and the value `a b`.
void parseSetCommand(const QStringList &sortedEntries, const QString &command, QString *entry, QString *value)
{
    entry->clear();
    value->clear();
    const QString upper = upperSameLength(command);
    for (const QString &e : sortedEntries) {
        const QString ue = upperSameLength(e);
        if (upper.startsWith(ue)) {
            *entry = e;
            // The value is cut from the original command, not from the upper-case copy, so it
            // keeps its case; the two have equal lengths, so the entry's length is a valid index
            // into both.
            QString v = trimBlanks(QStringView(command).mid(e.size()));
            // At least two characters are needed, so a single `"` is kept as a value rather than
            // stripped to nothing.
            if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
                v = v.mid(1, v.size() - 2);
            *value = v;
            return;
        }
    }
}

// Without a host, the console answers through its own ConsoleHost and its default replies.
Console::Console(ConsoleHost *host) : m_host(host ? host : &m_ownHost), m_emptyArtist(kEmptyName), m_emptyAlbum(kEmptyName)
{
    m_commands << QStringLiteral("Version") << QStringLiteral("EditPrg") << QStringLiteral("EditLog")
               << QStringLiteral("CallPrgInit") << QStringLiteral("Cls");
    for (const QueryRow &q : kQueries)
        m_commands << QStringLiteral("? ") + QString::fromUtf8(q.name);
    for (const char *s : kSets)
        m_commands << QStringLiteral("Set ") + QString::fromUtf8(s) + u'=';
    for (const char *r : kRoutines)
        m_commands << QString::fromUtf8(r);
    // parseSetCommand() needs this case-insensitive order.
    sortNoCase(m_commands);
}

Console::~Console()
{
    if (g_console == this)
        g_console = nullptr;
}

// Reads and clears the flag, so each change made by a Set command is reported once.
bool Console::takeConfigurationChanged()
{
    const bool c = m_configChanged;
    m_configChanged = false;
    return c;
}

QString Console::programFilePath() { return appDirs().userCfgDir + product::name + QStringLiteral(".prg"); }

// An empty command gets an empty reply, not an error. Every other test is done on the upper-case
// copy, so commands are matched without case.
QString Console::execute(const QString &command)
{
    if (command.isEmpty())
        return QString();
    const QString upper = upperSameLength(command);
    if (upper.startsWith(QStringLiteral("SET "))) {
        QString entry, value;
        parseSetCommand(m_commands, command, &entry, &value);
        if (entry.isEmpty())
            return kError;
        return setCommand(entry, value);
    }
    if (upper == QStringLiteral("VERSION"))
        return textForm(QStringLiteral("Version"), QStringLiteral("%1.%2.%3").arg(product::major).arg(product::minor).arg(product::revision));
    if (upper == QStringLiteral("VERSION.COMPIL"))
        return textForm(QStringLiteral("Version.Compil"), QStringLiteral("C++20 / Qt " QT_VERSION_STR));
    if (upper == QStringLiteral("VERSION.WINDOWS"))
        // The name keeps its history; the answer is the system this runs on, with its kernel's release.
        return textForm(QStringLiteral("Version.Windows"),
                        QSysInfo::prettyProductName() + QStringLiteral(", noyau ") + QSysInfo::kernelVersion());
    // What starts a program, or edits a file that every profile runs or reads, is for full rights only: the
    // editor is a program of the profile's choosing, and `Auralith.prg` runs at every profile's start.
    if ((upper == QStringLiteral("EDITPRG") || upper == QStringLiteral("EDITLOG") || upper == QStringLiteral("CALLPRGINIT"))
        && consoleProfileLevel() != 1)
        return kRefused;
    // Reached only at level 1, because of the test above.
    if (upper == QStringLiteral("EDITPRG")) {
        const QString note = openInEditor(programFilePath());
        return QStringLiteral("EditPrg : ") + (note.isEmpty() ? QStringLiteral("Ouvert") : note);
    }
    if (upper == QStringLiteral("EDITLOG")) {
        const QString note = openInEditor(appDirs().errorLogFile());
        return QStringLiteral("EditLog : ") + (note.isEmpty() ? QStringLiteral("Ouvert") : note);
    }
    // Inside a running program file, CallPrgInit is refused with error 55. The error is put into
    // m_runError, so runFile() ends with it, and into this reply.
    if (upper == QStringLiteral("CALLPRGINIT")) {
        QString err;
        if (m_running) {
            m_runError = 55;
            raiseError(55);
            err = errorText(55);
        } else {
            err = runProgramFile(programFilePath());
        }
        return QStringLiteral("CallPrgInit : ") + (err.isEmpty() ? kDone : err);
    }
    // With m_commandStart at 0, enter() reads the next command from index 2, after the first line
    // break.
    if (upper == QStringLiteral("CLS")) {
        m_text.clear();
        m_commandStart = 0;
        return QStringLiteral("Cls : OK");
    }
    // Command$ is not in kQueries, so it is answered here before query() runs.
    if (upper == QStringLiteral("? COMMAND$"))
        return textForm(QStringLiteral("Command$"), processCommandLine());
    // A command that is neither a query nor a routine ends as kError.
    bool handled = false;
    QString reply = query(upper, &handled);
    if (handled)
        return reply;
    reply = routine(upper, &handled);
    if (handled)
        return reply;
    return kError;
}

QString Console::query(const QString &upper, bool *handled)
{
    *handled = false;
    // `upper` is already in upper case, so "? configcheminson" finds the row "ConfigCheminSon",
    // and the reply uses the row's spelling.
    if (!upper.startsWith(QStringLiteral("? ")))
        return QString();
    const QString name = upper.mid(2);
    const QueryRow *row = nullptr;
    for (const QueryRow &q : kQueries)
        if (upperSameLength(QString::fromUtf8(q.name)) == name)
            row = &q;
    if (!row)
        return QString();
    *handled = true;
    const QString n = QString::fromUtf8(row->name);
    const QString label = row->label ? QString::fromUtf8(row->label) : n;
    // Most answers read the running configuration under a setting name that can differ from the
    // query name (ConfigFiltresFichier reads Media_File_Filter); others come from the host or from
    // values the console keeps.
    Configuration &c = config();
    auto is = [&](const char *s) { return n == QLatin1String(s); };
    if (is("ConfigCheminInstal")) return textForm(label, appDirs().appDir);
    if (is("ConfigCheminSon")) return textForm(label, c.text(QStringLiteral("ConfigCheminSon")));
    if (is("ConfigFiltresFichier")) return textForm(label, c.text(QStringLiteral("Media_File_Filter")));
    if (is("ConfigCheminImage")) return textForm(label, c.text(QStringLiteral("Img_Path")));
    if (is("ConfigFiltreImage")) return textForm(label, c.text(QStringLiteral("Img_Filter")));
    if (is("ConfigCheminPlaylist")) return textForm(label, c.text(QStringLiteral("Playlist_Path")));
    if (is("ConfigImageAssocie")) return boolForm(label, c.flag(QStringLiteral("ImgAssociated")));
    if (is("ConfigModeListe")) return textForm(label, c.text(QStringLiteral("ModeListe")));
    if (is("ConfigCheminEditPlaylist")) return textForm(label, c.text(QStringLiteral("ProgExtern_Playlist_Edit")));
    if (is("ConfigCheminEditTexte")) return textForm(label, c.text(QStringLiteral("ProgExtern_TXT_ASCII")));
    if (is("ConfigCheminPlayer")) return textForm(label, c.text(QStringLiteral("Prog_Player")));
    if (is("ConfigPlayerUtilise")) return numberForm(label, c.number(QStringLiteral("ConfigPlayerUtilise")));
    if (is("ConfigLecteurAutoreverse")) return boolForm(label, c.flag(QStringLiteral("Play_Autoreverse")));
    if (is("ConfigEcritureLog")) return boolForm(label, c.flag(QStringLiteral("SafeSaveFileLog")));
    if (is("ConfigCfgBak")) return boolForm(label, c.flag(QStringLiteral("SafeSaveCfgBak")));
    if (is("ConfigTypeVueChanson")) return numberForm(label, c.number(QStringLiteral("Media_View_File")));
    if (is("ConfigSepChampFichier")) return textForm(label, c.text(QStringLiteral("Media_File_SepField")));
    if (is("ConfigCheminProgramme")) return textForm(label, m_programDir);
    if (is("LangValArtisteNul")) return textForm(label, m_emptyArtist);
    if (is("LangValAlbumNul")) return textForm(label, m_emptyAlbum);
    if (is("GlobSecuFichier")) return boolForm(label, c.flag(QStringLiteral("SafeFileFM")));
    if (is("GlobSecuConfig")) return boolForm(label, c.flag(QStringLiteral("SafeConfig")));
    if (is("GlobSecuEfEncours")) return boolForm(label, c.flag(QStringLiteral("SafeDelInProgress")));
    if (is("GlobSecuEnrTagNoMP3")) return boolForm(label, c.flag(QStringLiteral("GlobSecuEnrTagNoMP3")));
    if (is("GlobSecuAutorModifConfig")) return boolForm(label, c.flag(QStringLiteral("GlobSecuAutorModifConfig")));
    if (is("ConfigMsgBoxEfEnCour")) return boolForm(label, c.flag(QStringLiteral("MsgBox_Recall_EraseInProgress")));
    if (is("ConfigMsgBoxNouveauRepAlbumINI")) return boolForm(label, c.flag(QStringLiteral("MsgBox_Recall_NewPathAlbumINI")));
    if (is("ConfigVolCD.Enabled")) return boolForm(label, c.flag(QStringLiteral("MediaFile_CDA_Vol_Enabled")));
    if (is("ConfigVolCD.LstChanson.Enabled")) return boolForm(label, c.flag(QStringLiteral("ConfigVolCD.LstChanson.Enabled")));
    if (is("ListChansons.HotTracking")) return boolForm(label, m_host->hotTracking());
    if (is("ListChansons.GridLines")) return boolForm(label, m_host->gridLines());
    if (is("ListCommandes.Visible")) return boolForm(label, m_commandListVisible);
    if (is("Timer2.Enabled")) return boolForm(label, m_host->playerTimerRunning());
    if (is("TimerLecteur.Enabled")) return boolForm(label, m_host->playbackTimerRunning());
    if (is("NbMaxiChansons") || is("GlobNbMaxiAfficheChansons")) return numberForm(label, maxMediaFiles());
    // The number shown is what mediaDirectoryCapacity() gives for the count of configured media
    // paths.
    if (is("GlobNbMaxiAfficheReps")) return numberForm(label, mediaDirectoryCapacity(int(config().mediaPaths().size())));
    if (is("ErreurMessage")) return textForm(label, lastErrorMessage());
    if (is("GlobPlayListEnCours")) return textForm(label, m_host->currentPlaylist());
    if (is("GlobTlBOutils.Customize")) return boolForm(label, m_host->toolBarCustomizable());
    if (is("GlobEditeurTexteSimple")) return textForm(label, m_editor);
    if (is("MenuCommande.Visible")) return boolForm(label, m_host->systemCommandsVisible());
    if (is("MenuSupplements.Visible")) return boolForm(label, m_host->supplementsVisible());
    // The report takes the console's margin (Form_Espace_H) as its theoretical value.
    if (is("StatEcran_Def")) return textForm(label, m_host->windowReport(m_margin));
    if (is("Form_Espace_H")) return numberForm(label, m_margin);
    if (is("Utili.Presenta")) return numberForm(label, config().number(u"Utili.Presenta"));
    if (is("Utili.Nom")) return textForm(label, m_host->profileName());
    // VarArgument1 to VarArgument4 map to m_vars[0] to m_vars[3].
    for (int i = 1; i <= 4; ++i)
        if (n == QStringLiteral("VarArgument") + QString::number(i))
            return variableForm(label, m_vars[size_t(i - 1)]);
    *handled = false;
    return QString();
}

QString Console::setSetting(const QString &label, const char *setting, const QString &value)
{
    // An empty value is refused before any rights check.
    if (isEmptyValue(value))
        return kError;
    const QString name = QString::fromUtf8(setting);
    const SettingDef *def = findSetting(name);
    // The profile's configuration changes only in a profile of level 1 (the others may not change it, and
    // nothing raises its own rights).
    if ((!def || def->has(SettingFlag::Stored) || def->has(SettingFlag::RightsGated)) && consoleProfileLevel() != 1)
        return kRefused;
    const bool on = consoleBoolean(value);
    Configuration &c = config();
    const bool before = c.flag(name);
    // A setting that Configuration::set() does not take gives kError, and the change flag stays as
    // it was.
    if (!c.set(name, on))
        return kError;
    // The flag is raised only when the stored value really changes, so setting an unchanged value
    // reports nothing.
    if (before != on)
        m_configChanged = true;
    // The reply reads the flag back, so it shows what the configuration holds after the set.
    return boolForm(label, c.flag(name));
}

QString Console::setCommand(const QString &entry, const QString &value)
{
    // Example: "Set ConfigCfgBak=" has 17 characters, and mid(4, 12) gives "ConfigCfgBak".
    const QString name = entry.mid(4, entry.size() - 5); // "Set " name "="
    auto is = [&](const char *s) { return name == QLatin1String(s); };
    // A program path (the editor, the program-file directory) and a program run are for full rights only.
    if ((is("GlobEditeurTexteSimple") || is("ConfigCheminProgramme") || is("CallPrg")) && consoleProfileLevel() != 1)
        return kRefused;
    // A blank value gives false, and the caller answers kError without touching the host.
    auto boolValue = [&](bool *out) {
        if (isEmptyValue(value))
            return false;
        *out = consoleBoolean(value);
        return true;
    };
    bool on = false;
    if (is("ListChansons.HotTracking")) {
        if (!boolValue(&on)) return kError;
        m_host->setHotTracking(on);
        return boolForm(name, m_host->hotTracking());
    }
    if (is("ListChansons.GridLines")) {
        if (!boolValue(&on)) return kError;
        m_host->setGridLines(on);
        return boolForm(name, m_host->gridLines());
    }
    if (is("ListCommandes.Visible")) {
        if (!boolValue(&on)) return kError;
        m_commandListVisible = on;
        return boolForm(name, m_commandListVisible);
    }
    // The host is told after the attempt whatever the reply, including a refusal or an error.
    if (is("ConfigLecteurAutoreverse")) {
        const QString r = setSetting(name, "Play_Autoreverse", value);
        m_host->commandsChanged();
        return r;
    }
    if (is("ConfigEcritureLog")) return setSetting(name, "SafeSaveFileLog", value);
    if (is("ConfigCfgBak")) return setSetting(name, "SafeSaveCfgBak", value);
    if (is("ConfigVolCD.Enabled")) return setSetting(name, "MediaFile_CDA_Vol_Enabled", value);
    if (is("GlobSecuFichier")) return setSetting(name, "SafeFileFM", value);
    if (is("GlobSecuConfig")) return setSetting(name, "SafeConfig", value);
    if (is("GlobSecuEfEncours")) return setSetting(name, "SafeDelInProgress", value);
    if (is("GlobSecuAutorModifConfig")) return setSetting(name, "GlobSecuAutorModifConfig", value);
    if (is("ConfigMsgBoxEfEnCour")) return setSetting(name, "MsgBox_Recall_EraseInProgress", value);
    if (is("ConfigMsgBoxNouveauRepAlbumINI")) return setSetting(name, "MsgBox_Recall_NewPathAlbumINI", value);
    if (is("ConfigCheminProgramme")) {
        if (isEmptyValue(value)) return kError;
        m_programDir = value;
        return textForm(name, m_programDir);
    }
    // A value is required, but nothing is changed; the reply only says the command is not active.
    if (is("ConfigVolCD.LstChanson.Enabled")) {
        if (isEmptyValue(value)) return kError;
        return QStringLiteral("ConfigVolCD.LstChanson.Enabled : Commande encore non activée.");
    }
    // Unlike most entries, this one and the album one take an empty value, so the empty-name text
    // can be set to nothing.
    if (is("LangValArtisteNul")) {
        m_emptyArtist = value;
        return textForm(name, m_emptyArtist);
    }
    if (is("LangValAlbumNul")) {
        m_emptyAlbum = value;
        return textForm(name, m_emptyAlbum);
    }
    if (is("MenuCommande.Visible")) {
        if (!boolValue(&on)) return kError;
        m_host->setSystemCommandsVisible(on);
        return boolForm(name, m_host->systemCommandsVisible());
    }
    if (is("MenuSupplements.Visible")) {
        if (!boolValue(&on)) return kError;
        m_host->setSupplementsVisible(on);
        return boolForm(name, m_host->supplementsVisible());
    }
    if (is("GlobTlBOutils.Customize")) {
        if (!boolValue(&on)) return kError;
        m_host->setToolBarCustomizable(on);
        return boolForm(name, m_host->toolBarCustomizable());
    }
    if (is("GlobEditeurTexteSimple")) {
        if (isEmptyValue(value)) return kError;
        m_editor = value;
        return textForm(name, m_editor);
    }
    // Both values must fit 16 bits; the margin must also be above 0. The range is checked before
    // rounding and again after: "32767.4" rounds to 32767 and is kept, while "32767.5" passes the
    // first test but rounds half to even to 32768 and is refused.
    if (is("Form_Espace_H") || is("Utili.Presenta")) {
        const bool margin = is("Form_Espace_H");
        const double v = basicVal(trimBlanks(value));
        if (margin && !(v > 0))
            return kError;
        // 16-bit values: beyond that range the value is refused.
        if (!(v >= -32768.5 && v <= 32767.5))
            return kError;
        const qint64 r = roundHalfEven(v);
        if (r < -32768 || r > 32767)
            return kError;
        // The presentation is read by the profile dialogs from the running configuration.
        if (margin)
            m_margin = int(r);
        else
            config().set(u"Utili.Presenta", int(r));
        return numberForm(name, r);
    }
    for (int i = 1; i <= 4; ++i) {
        if (name == QStringLiteral("VarArgument") + QString::number(i)) {
            // Each argument needs a value that is not blank; it is kept as parseSetCommand() gave
            // it.
            if (isEmptyValue(value)) return kError;
            m_vars[size_t(i - 1)] = value;
            return variableForm(name, value);
        }
    }
    if (is("CallPrg")) {
        if (isEmptyValue(value)) return kError;
        const QString err = callProgram(value);
        return QStringLiteral("Set CallPrg : ") + (err.isEmpty() ? kDone : err);
    }
    return kError;
}

QString Console::callProgram(const QString &name)
{
    QString file = name;
    // Example: "demo" runs "demo.prg", while "demo.txt" is kept as it is.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".prg");
    if (m_running) {
        // A program file does not run another one.
        m_runError = 55;
        raiseError(55);
        return errorText(55);
    }
    // The directory and the file name are joined as they are, so m_programDir must end with its
    // separator for the file to be found inside it.
    return runProgramFile(m_programDir + file);
}

QString Console::routine(const QString &upper, bool *handled)
{
    *handled = true;
    auto reply = [](const char *label, const QString &err) {
        return QString::fromUtf8(label) + QStringLiteral(" : ") + (err.isEmpty() ? kDone : err);
    };
    // Lists the files of the directory in VarArgument1 that match VarArgument2, hidden and system
    // files included, sorted without case. The caption is their count followed by VarArgument3; a
    // missing directory still shows an empty list with "0".
    if (upper == QStringLiteral("SUB LISTFICHIER")) {
        const QString dir = m_vars[0];
        QStringList files;
        if (!dir.isEmpty() && QFileInfo(dir).isDir()) {
            QDir d(dir);
            d.setNameFilters({m_vars[1]});
            d.setFilter(QDir::Files | QDir::Hidden | QDir::System);
            d.setSorting(QDir::Name | QDir::IgnoreCase);
            for (const QString &f : d.entryList())
                files << d.filePath(f);
        }
        return reply("Sub ListFichier",
                     m_host->showFiles(files, QString::number(files.size()) + u' ' + m_vars[2], false));
    }
    // Shows the one file named by VarArgument1. The default caption is stored only after the call:
    // the first call with an empty VarArgument2 shows " 1 ", and later calls show " 1  objet(s)".
    if (upper == QStringLiteral("SUB OUVRIRFICHIER")) {
        const QString path = m_vars[0];
        if (isEmptyValue(path) || !QFileInfo(path).isFile())
            return reply("Sub OuvrirFichier", QStringLiteral("Erreur Nom de fichier '") + path + u'\'');
        const QString err = m_host->showFiles({path}, QStringLiteral(" 1 ") + m_vars[1], true);
        if (m_vars[1].isEmpty())
            m_vars[1] = QStringLiteral(" objet(s)");
        return reply("Sub OuvrirFichier", err);
    }
    if (upper == QStringLiteral("SUB JOUERAPFICHIERSELECT"))
        return reply("Sub JoueRapFichierSelect", m_host->quickPlaySelected());
    // VarArgument1 only chooses the file system; the walk starts from its mount point. A blank
    // VarArgument1 answers "Exécuté" without scanning, and a blank VarArgument2 uses the media
    // file filter.
    if (upper == QStringLiteral("SUB SCANDISQUE")) {
        if (isEmptyValue(m_vars[0]))
            return reply("Sub ScanDisque", QString());
        QString patterns = m_vars[1];
        if (isEmptyValue(patterns))
            patterns = config().text(QStringLiteral("Media_File_Filter"));
        const QString root = fileSystemRoot(m_vars[0]);
        QStringList found;
        const int max = maxMediaFiles();
        if (!root.isEmpty()) {
            // Each pattern gets its own walk with its own limit of `max`, so the total can reach
            // `max` for each pattern, and a file that matches two patterns is listed under each.
            for (const QString &p : patterns.split(u';', Qt::SkipEmptyParts)) {
                QString pat = trimBlanks(p);
                // Strips any directory or drive part: "C:\music\*.mp3" becomes "*.mp3". When there
                // is no separator, lastIndexOf() gives -1, so the whole pattern is kept.
                pat = pat.mid(std::max({pat.lastIndexOf(u'/'), pat.lastIndexOf(u'\\'), pat.lastIndexOf(u':')}) + 1);
                if (pat.isEmpty())
                    continue;
                // The wildcard becomes an expression anchored on the whole name, matched without
                // case.
                const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pat),
                                            QRegularExpression::CaseInsensitiveOption);
                QStringList one;
                scanTree(root, re, max, one);
                found += one;
            }
        }
        return reply("Sub ScanDisque",
                     m_host->showFiles(found, QString::number(found.size()) + QStringLiteral(" objet(s)"), true));
    }
    if (upper == QStringLiteral("SUB TABLEAUNOTRI.CLEAR")) {
        m_scratch.clear();
        return reply("Sub TableauNoTri.Clear", QString());
    }
    if (upper == QStringLiteral("SUB TABLEAUNOTRI.AFFICHE")) {
        // An empty table answers with a message, not with "Exécuté".
        if (m_scratch.isEmpty())
            return reply("Sub TableauNoTri.Affiche", QStringLiteral("TableauNoTri vide!"));
        for (const QString &s : std::as_const(m_scratch))
            m_text += QStringLiteral("\r\n") + s;
        return reply("Sub TableauNoTri.Affiche", QString());
    }
    if (upper == QStringLiteral("SUB PRINCIP.LV.SELECT.DEPLACE")) {
        const QString dir = m_vars[0];
        // The directory is checked before the right, so a wrong path gives "Chemin incorrect" even
        // without the right.
        if (isEmptyValue(dir) || !QFileInfo(dir).isDir())
            return reply("Sub Princip.LV.Select.Deplace", QStringLiteral("Chemin incorrect"));
        // The same right, and the same answer, as the window's moves.
        if (!config().flag(u"SafeFileFM"))
            return reply("Sub Princip.LV.Select.Deplace", QStringLiteral("Autorisation non accordée : commande annulée"));
        return reply("Sub Princip.LV.Select.Deplace", m_host->moveSelectedTo(dir));
    }
    *handled = false;
    return QString();
}

QString Console::runProgramFile(const QString &path) { return runFile(path, false); }

QString Console::runEarlyPass(const QString &path) { return runFile(path, true); }

QString Console::runFile(const QString &path, bool earlyPass)
{
    // m_running stays set for the whole run, so CallPrg or CallPrgInit inside the file fails with
    // error 55. m_runError starts at 0 so that only this run's errors count.
    m_running = true;
    m_runError = 0;
    if (!earlyPass)
        m_host->startupStatus(QStringLiteral("Lecture du fichier de programmation..."));
    // The early pass runs nothing until its starting line is found; a normal run starts at once
    // and reports its progress on the host's start-up status.
    bool started = !earlyPass;
    QStringList lines;
    int err = 0;
    if (!readTextLines(path, lines, &err)) {
        // When readTextLines() gives no error number, 53 is used; the lines are emptied, so
        // nothing runs, but the status is still cleared and m_running reset below.
        m_runError = err ? err : 53;
        lines.clear();
        // Into the error log and the last error message ("? ERREURMESSAGE"), without a box: the caller
        // shows the error text.
        raiseError(m_runError);
        reportError(QStringLiteral("LectureFichierProgramme"), QStringLiteral("Fichier '") + path + u'\'', false, true);
    }
    for (const QString &raw : std::as_const(lines)) {
        // After trimming, leading tabs are also removed. A line that starts with ' or ; becomes
        // empty, and execute() then answers it with an empty reply.
        QString line = trimBlanks(raw);
        int tabs = 0;
        while (tabs < line.size() && line[tabs] == u'\t')
            ++tabs;
        line = line.mid(tabs);
        if (line.startsWith(u'\'') || line.startsWith(u';'))
            line.clear();
        // The early pass starts at the first line that sets the presentation of the profile dialogs.
        if (!started) {
            // "SET UTILI.PRESENTA=" has 19 characters, so at least 20 means there is something
            // after "=". Empty and comment lines never start the pass.
            if (line.size() < 20 || !upperSameLength(line).startsWith(QStringLiteral("SET UTILI.PRESENTA=")))
                continue;
            started = true;
        }
        // The replies are thrown away; the run's result is only what lands in m_runError (errors
        // 55 and 53 raised here and in openInEditor()).
        execute(line);
    }
    if (!earlyPass)
        m_host->startupStatus(QString());
    m_running = false;
    // Example: an error 55 during the run gives "Erreur n°55"; a clean run gives an empty text.
    return m_runError ? errorText(m_runError) : QString();
}

QString Console::openInEditor(const QString &path, bool *opened)
{
    if (opened)
        *opened = false;
    // Checked again here, because this method can be called without going through execute().
    if (consoleProfileLevel() != 1)
        return kRefused;
    Shell *shell = services().shell;
    // The editor gets the file as an argument; a file is never started as a program.
    QStringList words = QProcess::splitCommand(m_editor);
    if (words.isEmpty()) {
        // No editor of its own yet: the desktop's text editor, else its application for the file's type.
        const QString hint = QStringLiteral("aucun éditeur n'est réglé : Set GlobEditeurTexteSimple=<programme>");
        if (shell && (shell->openInTextEditor(path) || shell->openWithDefault(path))) {
            if (opened)
                *opened = true;
            // Even on success this reply is not empty, so EditPrg and EditLog show this text
            // instead of "Ouvert".
            return QStringLiteral("Ouvert avec l'éditeur de texte du bureau (") + hint + u')';
        }
        // m_runError is set only while a program file runs; outside a run, the error is only
        // raised and reported.
        if (m_running)
            m_runError = 53;
        raiseError(53);
        reportError(QStringLiteral("CommandeEditFichierTexte"), QStringLiteral("Shell(\"") + path + QStringLiteral("\")"), false);
        return QStringLiteral("Impossible d'ouvrir « ") + path + QStringLiteral(" » : ") + hint
               + QStringLiteral(", et le bureau n'a pas d'éditeur de texte par défaut");
    }
    // Used only in the error text and the report; the launch itself does not parse it.
    const QString commandLine = m_editor + QStringLiteral(" \"") + path + u'"';
    const QString program = words.takeFirst();
    // `words << path` adds the file after the editor's own arguments.
    if (shell && shell->launch(program, words << path)) {
        if (opened)
            *opened = true;
        return QString();
    }
    if (m_running)
        m_runError = 53;
    raiseError(53);
    reportError(QStringLiteral("CommandeEditFichierTexte"), QStringLiteral("Shell(") + commandLine + u')');
    return errorText(53) + QStringLiteral(" - ") + commandLine;
}

QString Console::openingHint()
{
    return QStringLiteral("Tapez une commande puis Entrée (ex. : Version). Ctrl+D : liste des commandes.");
}

void Console::startWindowText()
{
    const QString hint = openingHint();
    m_text = hint + QStringLiteral("\r\n");
    // m_commandStart points at the line break after the hint, so the typed command begins 2
    // characters later.
    m_commandStart = int(hint.size());
    m_commandListVisible = false;
}

bool Console::enter()
{
    // The command begins after the two-character line break at m_commandStart. Example:
    // "hint\r\nversion" with m_commandStart 4 reads "version" from index 6.
    const int from = m_commandStart + 2;
    // Text above the command line was taken away: the window starts afresh.
    const bool lost = from > m_text.size();
    // A blank command line runs nothing and returns false.
    if (!lost && trimBlanks(QStringView(m_text).mid(from)).isEmpty())
        return false;
    // When the text above the command was shortened past the start index, the command is taken as
    // "CLS" and the window is cleared.
    const QString command = lost ? QStringLiteral("CLS") : upperSameLength(m_text.mid(from));
    if (!lost)
        m_commandStart = int(m_text.size());
    QString reply = execute(lost ? command : m_text.mid(from));
    // Example: "versio" answers "Commande <VERSIO> incorrect". The refusal text passes through
    // unchanged.
    if (reply.startsWith(kError))
        reply = QStringLiteral("Commande <") + command + QStringLiteral("> incorrect");
    m_text += QStringLiteral("\r\n") + reply;
    // Placed before the trailing line break, so the next command begins right after it.
    m_commandStart = int(m_text.size());
    m_text += QStringLiteral("\r\n"); // the Enter key's own line break
    return true;
}

void Console::insertEntry(const QString &entry)
{
    m_text += QStringLiteral("\r\n") + entry;
    // The new line break follows the old one, and moving the start by 2 makes the inserted entry
    // the text enter() reads as the command.
    m_commandStart += 2;
}

QStringList Console::programNames() const
{
    QStringList names;
    // Without a program directory, or when it does not exist, the list is empty.
    if (m_programDir.isEmpty() || !QFileInfo(m_programDir).isDir())
        return names;
    QDir d(m_programDir);
    d.setNameFilters({QStringLiteral("*.prg")});
    d.setFilter(QDir::Files);
    for (const QString &f : d.entryList())
        names << QFileInfo(f).completeBaseName();
    sortNoCase(names);
    return names;
}

} // namespace au
