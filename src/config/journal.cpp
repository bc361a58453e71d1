#include "config/journal.h"

#include "base/clock.h"
#include "base/err.h"
#include "base/product.h"
#include "base/textfile.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/report.h"
#include "platform/services.h"
#include "platform/shell.h"

#include <QFile>
#include <QProcess>
#include <cerrno>

namespace au {

namespace {
bool g_right = false;
QString g_profile = QStringLiteral("administrateur");
QString g_borrowed;

QString dateText(const QDateTime &t) { return t.date().toString(QStringLiteral("MM-dd-yyyy")); }
QString timeText(const QDateTime &t) { return t.time().toString(QStringLiteral("HH:mm:ss")); }

// A field of a record or header line, made unable to end or split it, as the error log does with its
// own fields: a line end becomes a blank (a record is one line), the field separator "|" becomes "¦",
// and the record's own marks inside a name lose their angle brackets.
QString journalField(const QString &s)
{
    QString t = s;
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    t.replace(u'|', u'\u00A6');
    t.replace(QStringLiteral("</begin>"), QStringLiteral("\u2039/begin\u203A"), Qt::CaseInsensitive);
    t.replace(QStringLiteral("<begin>"), QStringLiteral("\u2039begin\u203A"), Qt::CaseInsensitive);
    return t;
}

// Appends (or, with replace, rewrites) one CR LF line; the current error is set on failure.
bool putLine(const QString &path, const QString &line, bool replace)
{
    const QByteArray bytes = line.toUtf8() + "\r\n";
    if (replace) { // a rewrite: through the checked writer, the old journal stays whole on failure
        int error = 0;
        if (writeFileAtomic(path, bytes, &error))
            return true;
        raiseError(error);
        return false;
    }
    QFile f(path);
    errno = 0;
    // A new journal is readable by its owner only: it tells what a person plays.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        raiseErrno(errno ? errno : EACCES);
        return false;
    }
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        raiseErrno(errno ? errno : ENOSPC);
        return false;
    }
    return true;
}

bool putHeader(const QString &text, bool replace, const QString &procedure, const QString &context)
{
    const QString path = appDirs().journalFile();
    if (replace && !QFile::exists(path))
        return false; // clearing a missing journal creates none
    const QDateTime now = clock().now();
    QString profile = g_profile;
    if (!g_borrowed.isEmpty())
        profile += u'\\' + g_borrowed;
    profile = journalField(profile);
    const QString line = QStringLiteral("' *** ") + text + dateText(now) + QStringLiteral(" - ") + timeText(now)
                       + QStringLiteral(" [") + profile + QStringLiteral("] ***");
    if (!putLine(path, line, replace)) {
        reportError(procedure, context, true, true);
        return false;
    }
    return true;
}
} // namespace

void setJournalRight(bool right) { g_right = right; }
bool journalRight() { return g_right; }

void setJournalProfile(const QString &profile, const QString &borrowedFrom)
{
    g_profile = profile;
    g_borrowed = borrowedFrom;
}

bool journalOn() { return config().flag(u"ConfigWriteJournalCmd"); }
bool journalExists() { return QFile::exists(appDirs().journalFile()); }
bool errorLogExists() { return QFile::exists(appDirs().errorLogFile()); }

void writeJournalRecord(const QString &command, const QString &parameters, const QString &description, int errorCode)
{
    if (!journalOn() || !g_right)
        return;
    const QDateTime now = clock().now();
    QString desc = description;
    if (errorCode != 0)
        desc += QStringLiteral(" Erreur n°") + QString::number(errorCode);
    const QStringList fields{dateText(now), timeText(now), product::versionText(), product::stageSuffix(),
                             journalField(command), QString(), QString(), journalField(parameters), journalField(desc),
                             QString()};
    const QString path = appDirs().journalFile();
    if (putLine(path, QStringLiteral("<begin>") + fields.join(u'|') + QStringLiteral("</begin>"), false))
        return;
    const int n = currentError().number;
    if (n == 70 || n == 75) {
        clearError();
        return;
    }
    reportError(QStringLiteral("Write_JournalCmd"), QStringLiteral("Enregistrement dans ") + path, true, true);
}

bool writeJournalHeader(const QString &text, bool replace, const QString &procedure, const QString &context)
{
    if (!journalOn() || !g_right)
        return false;
    return putHeader(text, replace, procedure, context);
}

bool setConfigWriteJournalCmd(bool on, bool announce)
{
    if (announce && g_right && (journalOn() || journalExists())) {
        putHeader(QStringLiteral("ConfigWriteJournalCmd=") + (on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
                      + QStringLiteral(" le : "),
                  false, QStringLiteral("Set_ConfigWriteJournalCmd"), QStringLiteral("FileName=") + appDirs().journalFile());
    }
    config().set(u"ConfigWriteJournalCmd", on);
    return on;
}

void clearJournal()
{
    if (!journalOn() || !journalExists())
        return;
    writeJournalHeader(QStringLiteral("Données effacées le : "), true, QStringLiteral("Clear_JournalCmd"),
                       QStringLiteral("FileName=") + appDirs().journalFile());
}

void showJournal()
{
    Shell *shell = services().shell;
    if (!shell || !journalExists())
        return;
    const QString editor = shell->textEditor();
    if (!editor.isEmpty())
        shell->launch(editor, {appDirs().journalFile()});
}

void showErrorLog()
{
    if (errorLogExists())
        showTextFile(appDirs().errorLogFile());
    else
        showBox(QStringLiteral("Le journal d'erreurs est vide : aucune erreur n'a été enregistrée."), Box::Information,
                product::title(QStringLiteral("Journal d'erreurs")));
}

void showTextFile(const QString &path)
{
    // The viewer setting holds a command line: split once, the file is always one argument of its own.
    const QString label = QStringLiteral("Edit texte ASCII :");
    QStringList program = QProcess::splitCommand(config().text(u"ProgExtern_TXT_ASCII"));
    if (program.isEmpty()) {
        openWithDesktopOrTell(path, label, true);
        return;
    }
    const QString exe = program.takeFirst();
    Shell *shell = services().shell;
    if (!shell || !shell->launch(exe, program << path))
        tellProgramDoesNotStart(exe, path, label);
}

void deleteErrorLog()
{
    if (errorLogExists())
        QFile::remove(appDirs().errorLogFile());
}

} // namespace au
