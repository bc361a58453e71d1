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

#include <gio/gio.h>

namespace au {

namespace {
template <typename T> struct GPtr {
    T *p = nullptr;
    ~GPtr() { if (p) g_object_unref(p); }
};

// The default application for the file's content type, or nullptr. A file that is itself a program,
// a script or a desktop entry gets none: opening it would run it.
GAppInfo *defaultAppInfo(const QString &path)
{
    const QByteArray local = QFile::encodeName(path);
    GPtr<GFile> file{g_file_new_for_path(local.constData())};
    GPtr<GFileInfo> info{g_file_query_info(file.p, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, nullptr)};
    gchar *type = nullptr;
    if (info.p && g_file_info_get_content_type(info.p))
        type = g_strdup(g_file_info_get_content_type(info.p));
    else
        type = g_content_type_guess(local.constData(), nullptr, 0, nullptr);
    if (!type)
        return nullptr;
    GAppInfo *app = nullptr;
    const bool runnable = g_content_type_can_be_executable(type) || g_content_type_is_a(type, "application/x-desktop")
                       || g_content_type_is_a(type, "application/x-executable") || g_content_type_is_a(type, "application/x-shellscript");
    if (!runnable)
        app = g_app_info_get_default_for_type(type, FALSE);
    g_free(type);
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
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}

bool DesktopShell::openWithDefault(const QString &path)
{
    GAppInfo *app = defaultAppInfo(path);
    if (!app)
        return false;
    GPtr<GFile> file{g_file_new_for_path(QFile::encodeName(path).constData())};
    GList *files = g_list_append(nullptr, file.p);
    const gboolean ok = g_app_info_launch(app, files, nullptr, nullptr);
    g_list_free(files);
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
    if (const char *exe = g_app_info_get_executable(app); exe && *exe) {
        if (gchar *found = g_find_program_in_path(exe)) {
            program = QDir::cleanPath(QFile::decodeName(found));
            g_free(found);
        }
    }
    g_object_unref(app);
    return program;
}

QString DesktopShell::textEditor()
{
    GAppInfo *app = g_app_info_get_default_for_type("text/plain", FALSE);
    if (!app)
        return QString();
    const QString exe = QString::fromUtf8(g_app_info_get_executable(app));
    g_object_unref(app);
    return exe;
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
