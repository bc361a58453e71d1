#include "platform/desktop/desktopshell.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace au {

namespace {
template <typename T> struct GPtr {
    T *p = nullptr;
    ~GPtr() { if (p) g_object_unref(p); }
};

// The words of a desktop entry's command line, split as GIO splits it (empty when it does not parse).
QStringList commandWords(GAppInfo *app)
{
    const char *line = g_app_info_get_commandline(app);
    gchar **argv = nullptr;
    gint argc = 0;
    if (!line || !g_shell_parse_argv(line, &argc, &argv, nullptr))
        return {};
    QStringList words;
    for (gint i = 0; i < argc; ++i)
        words << QString::fromUtf8(argv[i]);
    g_strfreev(argv);
    return words;
}

// Where the program of a command line starts: after `env`, its variables and its options ("env
// BAMF_DESKTOP_FILE_HINT=... /snap/bin/vlc %U", as snap packages write it). -1 when it cannot be told.
int programWord(const QStringList &words)
{
    static const QRegularExpression assignment(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*="));
    int i = 0;
    if (i < words.size() && QFileInfo(words[i]).fileName() == u"env") {
        for (++i; i < words.size(); ++i) {
            const QString &w = words[i];
            if (w == u"--") {
                ++i;
                break;
            }
            if (w == u"-u" || w == u"-C" || w == u"--unset" || w == u"--chdir")
                ++i;
            else if (w.startsWith(u"-S") || w.startsWith(u"--split-string"))
                return -1; // a command line inside the command line: not followed here
            else if (!w.startsWith(u'-') && !assignment.match(w).hasMatch())
                break;
        }
    }
    return i < words.size() ? i : -1;
}

bool isFieldCode(const QString &word)
{
    return word == u"%f" || word == u"%F" || word == u"%u" || word == u"%U";
}

// The entry would hand the file to a shell, `env` or an interpreter as the program to run ("Exec=sh %f",
// "Exec=env %f", "Exec=python3 %U"), or does not say clearly what it runs.
bool entryRunsTheFile(GAppInfo *app)
{
    const QStringList words = commandWords(app);
    const int at = programWord(words);
    if (at < 0)
        return true;
    if (isFieldCode(words[at]))
        return true;
    if (!isCommandRunner(words[at]))
        return false;
    // The program's first word that is not an option or a variable: "sh -c '...' sh %f" hands the file
    // over as a value, "sh %f" or "perl -w %f" as the script.
    for (int i = at + 1; i < words.size(); ++i)
        if (!words[i].startsWith(u'-') && !words[i].contains(u'='))
            return words[i].contains(u'%');
    return false;
}

// The program a desktop entry runs, for showing (bare as the entry writes it, or empty).
QString entryProgram(GAppInfo *app)
{
    const QStringList words = commandWords(app);
    const int at = programWord(words);
    return at < 0 || isFieldCode(words[at]) ? QString() : words[at];
}

// The file's content type is that of a program, a script or a desktop entry: opening it would run it.
bool isRunnableType(const char *type)
{
    return g_content_type_can_be_executable(type) || g_content_type_is_a(type, "application/x-desktop")
        || g_content_type_is_a(type, "application/x-executable") || g_content_type_is_a(type, "application/x-shellscript");
}

// The file's content type (g_free it), or nullptr.
gchar *contentTypeOf(const QByteArray &local)
{
    GPtr<GFile> file{g_file_new_for_path(local.constData())};
    GPtr<GFileInfo> info{g_file_query_info(file.p, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, nullptr)};
    if (info.p && g_file_info_get_content_type(info.p))
        return g_strdup(g_file_info_get_content_type(info.p));
    return g_content_type_guess(local.constData(), nullptr, 0, nullptr);
}

bool fileIsRunnable(const QString &path)
{
    gchar *type = contentTypeOf(QFile::encodeName(path));
    const bool runnable = !type || isRunnableType(type);
    g_free(type);
    return runnable;
}

// Starts `app` on one local file, the file handed over as the entry's field codes ask.
bool launchOn(GAppInfo *app, const QString &path)
{
    GPtr<GFile> file{g_file_new_for_path(QFile::encodeName(path).constData())};
    GList *files = g_list_append(nullptr, file.p);
    GError *err = nullptr;
    const gboolean ok = g_app_info_launch(app, files, nullptr, &err);
    g_list_free(files);
    if (err)
        g_error_free(err);
    return ok;
}

// The default application for the file's content type, or nullptr. A file that is itself a program,
// a script or a desktop entry gets none: opening it would run it. Nor does an entry that would run the
// file as a program.
GAppInfo *defaultAppInfo(const QString &path)
{
    gchar *type = contentTypeOf(QFile::encodeName(path));
    if (!type)
        return nullptr;
    GAppInfo *app = nullptr;
    if (!isRunnableType(type))
        app = g_app_info_get_default_for_type(type, FALSE);
    g_free(type);
    if (app && entryRunsTheFile(app)) {
        g_object_unref(app);
        app = nullptr;
    }
    return app;
}
} // namespace

DesktopShell::~DesktopShell()
{
    if (m_cookie)
        inhibitScreenSaver(false);
}

bool DesktopShell::launch(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty() || runsFileAsProgram(program, arguments))
        return false;
    return QProcess::startDetached(program, arguments);
}

bool DesktopShell::openWithDefault(const QString &path)
{
    GAppInfo *app = defaultAppInfo(path);
    if (!app)
        return false;
    const bool ok = launchOn(app, path);
    g_object_unref(app);
    return ok;
}

QString DesktopShell::defaultApplicationFor(const QString &path)
{
    GAppInfo *app = defaultAppInfo(path);
    if (!app)
        return QString();
    const QString name = QString::fromUtf8(g_app_info_get_display_name(app));
    g_object_unref(app);
    return name;
}

QString DesktopShell::defaultApplicationPath(const QString &path)
{
    GAppInfo *app = defaultAppInfo(path);
    if (!app)
        return QString();
    // The desktop entry names its program bare or by path; a bare name is looked for along PATH.
    QString program;
    if (const QString exe = entryProgram(app); !exe.isEmpty()) {
        if (gchar *found = g_find_program_in_path(exe.toUtf8().constData())) {
            program = QDir::cleanPath(QFile::decodeName(found));
            g_free(found);
        }
    }
    g_object_unref(app);
    return program;
}

QString DesktopShell::defaultApplicationId(const QString &path)
{
    GAppInfo *app = defaultAppInfo(path);
    if (!app)
        return QString();
    const char *id = g_app_info_get_id(app);
    const QString name = id ? QString::fromUtf8(id) : QString();
    g_object_unref(app);
    return name;
}

bool DesktopShell::openWithApplication(const QString &applicationId, const QString &path)
{
    if (applicationId.isEmpty() || !QFileInfo(path).isFile() || fileIsRunnable(path))
        return false;
    GDesktopAppInfo *entry = g_desktop_app_info_new(applicationId.toUtf8().constData());
    if (!entry)
        return false;
    GAppInfo *app = G_APP_INFO(entry);
    const bool ok = !entryRunsTheFile(app) && launchOn(app, path);
    g_object_unref(entry);
    return ok;
}

QString DesktopShell::textEditor()
{
    GAppInfo *app = g_app_info_get_default_for_type("text/plain", FALSE);
    if (!app)
        return QString();
    // Started later with a file as its one argument: a shell or `env` there would run the file. A program
    // of the terminal (vim, nano) started so has no terminal to show itself in: it ends unseen.
    const bool terminal = G_IS_DESKTOP_APP_INFO(app) && g_desktop_app_info_get_boolean(G_DESKTOP_APP_INFO(app), "Terminal");
    const QString exe = terminal || entryRunsTheFile(app) ? QString() : entryProgram(app);
    g_object_unref(app);
    return isCommandRunner(exe) ? QString() : exe;
}

bool DesktopShell::openInTextEditor(const QString &path)
{
    const QString editor = textEditor();
    return !editor.isEmpty() && launch(editor, {path});
}

bool DesktopShell::showInFileManager(const QString &path)
{
    QDBusInterface fm(QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
                      QStringLiteral("org.freedesktop.FileManager1"), QDBusConnection::sessionBus());
    if (fm.isValid()) {
        const QDBusMessage r = fm.call(QStringLiteral("ShowItems"), QStringList{QUrl::fromLocalFile(path).toString()}, QString());
        if (r.type() == QDBusMessage::ReplyMessage)
            return true;
    }
    const QString dir = QFileInfo(path).absolutePath();
    GError *err = nullptr;
    const QByteArray uri = QUrl::fromLocalFile(dir).toEncoded();
    const gboolean ok = g_app_info_launch_default_for_uri(uri.constData(), nullptr, &err);
    if (err)
        g_error_free(err);
    return ok;
}

QString DesktopShell::trashErrorText(int gioErrorCode)
{
    switch (gioErrorCode) {
    case G_IO_ERROR_NOT_FOUND: return QStringLiteral("Fichier introuvable.");
    case G_IO_ERROR_PERMISSION_DENIED: return QStringLiteral("Permission refusée : le fichier ne peut pas être mis à la corbeille.");
    case G_IO_ERROR_NOT_SUPPORTED:
        return QStringLiteral("Ce support n'a pas de corbeille : le fichier n'a pas été supprimé.");
    case G_IO_ERROR_NO_SPACE: return QStringLiteral("Disque plein : le fichier n'a pas été mis à la corbeille.");
    case G_IO_ERROR_READ_ONLY: return QStringLiteral("Le support est en lecture seule.");
    case G_IO_ERROR_BUSY: return QStringLiteral("Le fichier est en cours d'utilisation.");
    case G_IO_ERROR_IS_DIRECTORY: return QStringLiteral("Le chemin désigne un répertoire.");
    case G_IO_ERROR_FILENAME_TOO_LONG: return QStringLiteral("Nom de fichier trop long.");
    default: return QStringLiteral("Mise à la corbeille impossible : le fichier n'a pas été supprimé.");
    }
}

bool DesktopShell::trash(const QString &path, QString *error)
{
    GPtr<GFile> file{g_file_new_for_path(QFile::encodeName(path).constData())};
    GError *err = nullptr;
    const gboolean ok = g_file_trash(file.p, nullptr, &err);
    // GIO's own message is English: the user reads ours, chosen by the error's code.
    if (!ok && error)
        *error = trashErrorText(err && err->domain == G_IO_ERROR ? err->code : -1);
    if (err)
        g_error_free(err);
    return ok;
}

namespace {
// The standard output of a short desktop query; empty when the program is missing or fails.
QString answerOf(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(2000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(500);
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

int DesktopShell::delayFromGsettings(const QString &answer)
{
    static const QRegularExpression number(QStringLiteral("^\\s*(?:uint32\\s+)?(\\d+)\\s*$"));
    const QRegularExpressionMatch m = number.match(answer);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

int DesktopShell::delayFromXset(const QString &answer)
{
    static const QRegularExpression timeout(QStringLiteral("\\btimeout:\\s*(\\d+)"));
    const QRegularExpressionMatch m = timeout.match(answer);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

int DesktopShell::screenSaverDelay() const
{
    const int gnome = delayFromGsettings(
        answerOf(QStringLiteral("gsettings"), {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.session"),
                                               QStringLiteral("idle-delay")}));
    if (gnome >= 0)
        return gnome;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return -1;
    return delayFromXset(answerOf(QStringLiteral("xset"), {QStringLiteral("q")}));
}

void DesktopShell::inhibitScreenSaver(bool inhibit)
{
    QDBusInterface ss(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                      QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
    if (inhibit && !m_cookie) {
        if (!ss.isValid())
            return;
        QDBusReply<quint32> r = ss.call(QStringLiteral("Inhibit"), QStringLiteral("auralith"), QStringLiteral("Lecture en cours"));
        if (r.isValid())
            m_cookie = r.value();
    } else if (!inhibit && m_cookie) {
        if (ss.isValid())
            ss.call(QStringLiteral("UnInhibit"), m_cookie);
        m_cookie = 0;
    }
}

} // namespace au
