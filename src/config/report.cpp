/*
 * Builds and shows the program's error reports, standard messages and warnings, and appends errors
 * to a log file. reportError takes the current error, or the pending one when none is set, clears
 * both, keeps the text for lastErrorMessage, shows it and, when asked and the SafeSaveFileLog flag
 * is on, writes a log record through appendLogRecord. Log records are written only to a log
 * directory on a local fixed drive. The ID3v2 warning is shown at most once per run unless the
 * user declines it.
 */
#include "config/report.h"

#include "base/clock.h"
#include "base/err.h"
#include "base/product.h"
#include "base/text.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "platform/services.h"
#include "platform/volumes.h"

#include <QFile>

namespace au {

namespace {
// Holds the text built by the last reportError call; lastErrorMessage returns it, empty until a
// first report.
QString &lastMessage()
{
    static QString m;
    return m;
}

// Every box of this file goes through showBox with a text, a style and a title.
Answer show(const QString &text, int style, const QString &title) { return showBox(text, style, title); }

// True when there is no volumes service to ask, or when the directory is on a local fixed drive; a
// log on any other kind of drive is not written.
bool logOnLocalDisk(const QString &dir)
{
    Volumes *v = services().volumes;
    return !v || v->kindOf(dir) == DriveKind::LocalFixed;
}

// The log format has no escape for a double quote inside a quoted field: a quote would shift every
// later field of the line, so it is written as a single quote.
QString logField(const QString &s)
{
    QString t = s;
    t.replace(u'"', u'\'');
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// One line per record: the date between '#' signs, then the version and stage in quotes, the error
// number unquoted, and the description, procedure and context in quotes, all separated by commas.
void appendLogRecord(int number, const QString &description, const QString &procedure, const QString &context)
{
    const AppDirs &d = appDirs();
    // With no log directory or a log on a drive that is not local and fixed, the record is dropped
    // without a word.
    if (d.logDir.isEmpty() || !logOnLocalDisk(d.logDir))
        return;
    const QString line = QStringLiteral("#") + clock().now().date().toString(QStringLiteral("yyyy-MM-dd"))
                       + QStringLiteral("#,") + logField(product::versionText()) + u',' + logField(product::stageSuffix())
                       + u',' + QString::number(number) + u',' + logField(description) + u',' + logField(procedure)
                       + u',' + logField(context);
    // The file is opened for appending, so an existing log keeps its lines and each record goes at
    // its end.
    QFile f(d.errorLogFile());
    // A new log is readable by its owner only: it tells what a person does.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return; // the report never fails because of its log
    // Each record ends with CR LF; line breaks inside fields were already turned into spaces by
    // logField.
    f.write(line.toUtf8() + "\r\n");
}
} // namespace

void reportError(const QString &procedure, const QString &context, bool showBox, bool log)
{
    // The current error wins when its number is above zero; otherwise the pending one is reported,
    // which may hold the number -1 and an empty description.
    ErrorInfo e = currentError().number > 0 ? currentError() : pendingError();
    // Both errors are reset so that a later report does not repeat this one.
    pendingError() = {-1, QString()};
    clearError();
    const QString text = QStringLiteral("Erreur n°") + QString::number(e.number) + QStringLiteral(": ") + e.description
                       + QStringLiteral("\n\nProcédure : ") + procedure + u'\n' + context;
    lastMessage() = text;
    if (showBox)
        show(text, Box::Critical, product::title(QStringLiteral("ERREUR PROGRAMME")));
    // Logging needs both the caller's request and the configuration flag; appendErrorLog below
    // checks only the flag.
    if (log && config().flag(u"SafeSaveFileLog"))
        appendLogRecord(e.number, e.description, procedure, context);
}

QString lastErrorMessage() { return lastMessage(); }

void appendErrorLog(int number, const QString &description, const QString &procedure, const QString &context)
{
    if (config().flag(u"SafeSaveFileLog"))
        appendLogRecord(number, description, procedure, context);
}

QString standardMessageText(const QString &operation, const QString &problem, const QString &detail, const QString &module)
{
    QString body = QStringLiteral("Procédure : ");
    if (!module.isEmpty())
        body += module + QStringLiteral(" \\ ");
    body += operation + u'\n' + problem;
    if (!trimBlanksRight(body).endsWith(u'?'))
        body += u'.';
    if (!detail.isEmpty())
        body += u'\n' + detail;
    return body;
}

Answer standardMessage(const QString &operation, const QString &problem, const QString &detail, int style,
                       const QString &kind, const QString &module)
{
    return show(standardMessageText(operation, problem, detail, module), style, product::title(kind));
}

// The text starts with the procedure and a blank line only when a procedure is given.
void permissionBox(const QString &procedure, const QString &detail, int icon, const QString &kind)
{
    QString body;
    if (!procedure.isEmpty())
        body = QStringLiteral("Procédure : ") + procedure + QStringLiteral("\n\n");
    body += QStringLiteral("Autorisation(s) non accordée(s).");
    if (!detail.isEmpty())
        body += u'\n' + detail;
    // A style outside the four icons shown here, a Yes/No style for instance, falls back to the
    // information icon.
    if (icon != Box::Critical && icon != Box::Exclamation && icon != Box::Information && icon != Box::Question)
        icon = Box::Information;
    show(body, icon, product::title(kind));
}

void warnRightsMissing()
{
    show(QStringLiteral("Suivant la configuration du programme, vous n'avez pas les droits suffisants.\n"),
         Box::Exclamation, product::title(QStringLiteral("Commande annulée")));
}

void warnCancelledByUser(const QString &kind)
{
    show(QStringLiteral("Opération annulée suivant votre demande."), Box::Information, product::title(kind));
}

QString tooManyFilesText(int maximum)
{
    // The maximum is read from the common settings file at start-up; the configuration dialog shows it
    // among its variables and opens that file.
    return QStringLiteral("Dépassement du nombre maximum de fichiers.\n Nombre maximum autorisé : ") + QString::number(maximum)
           + QStringLiteral("\n\nPour l'augmenter (jusqu'à 32730), modifiez la valeur « Media_View_CountMaxi » de la section "
                            "[Memory] du fichier des paramètres communs :\n")
           + appDirs().commonSettingsFile()
           + QStringLiteral("\nElle est affichée dans Option > Configuration..., page « Variables », ligne « Maxi_Fichiers » ; "
                            "un double-clic sur « Récapitulatif des variables principales : » ouvre ce fichier. "
                            "La nouvelle valeur vaut au démarrage suivant.");
}

void warnTooManyFiles(int maximum)
{
    show(tooManyFilesText(maximum),
         Box::Exclamation, product::title(QStringLiteral("Opération impossible")));
}

void warnFileBeingPlayed(const QString &operation, const QString &path)
{
    show(QStringLiteral("Procédure : ") + operation + QStringLiteral("\n\nFichier : \n'") + path
             + QStringLiteral("'\n\nCe fichier est en cours de lecture.\n\n"),
         Box::Exclamation, product::title(QStringLiteral("Commande annulée")));
}

void warnSourceDestroyed(const QString &path)
{
    show(QStringLiteral("Enregistrement de l'ID3v2 : fichier effacé !!!\n\nRécupération manuelle du fichier\n") + path
             + QStringLiteral("\nContexte : Fichier source détruit car 'non disponible' pendant modification !"),
         Box::Critical, product::title(QStringLiteral("Erreur critique")));
}

namespace {
// Set once the ID3v2 warning has been shown in this run; it is cleared when the user declines and
// by resetId3v2Warning.
bool &id3v2WarningDone()
{
    static bool done = false;
    return done;
}
} // namespace

bool confirmId3v2ChangeWhilePlaying(const QString &path)
{
    if (id3v2WarningDone())
        return true;
    // Setting the flag before the box means a second call made while the box is still open returns
    // true without opening another box.
    id3v2WarningDone() = true; // also while the box is up
    const QString body =
        QStringLiteral("AVERTISSEMENT : Une modification du Tag ID3v2 d'un quelconque fichier")
        + QStringLiteral(" n'est possible UNIQUEMENT si le fichier en question n'est pas en lecture en ce moment même")
        + QStringLiteral(" (sur ") + product::programTitle + QStringLiteral(" ou tout autre programme)")
        + QStringLiteral("\n\nFichier concerné actuellement :\n'") + path + QStringLiteral("'\n\n")
        + QStringLiteral("Ce message ne s'affichera plus jusqu'au prochain démarrage du programme.\n")
        + QStringLiteral("Etes-vous sûr que le fichier en question n'est pas utilisé en ce moment?\n")
        + QStringLiteral("Cliquez sur\n-'Oui' pour poursuivre la modification du Tag ID3v2\n-'Non' pour annuler la commande");
    const Answer a = show(body, Box::YesNo | Box::Exclamation, product::title(QStringLiteral("Sauvegarde Tag ID3v2")));
    // Any answer other than Yes cancels the change and clears the flag, so the next change asks
    // again.
    if (a != Answer::Yes) {
        id3v2WarningDone() = false;
        return false;
    }
    return true;
}

// After this, the next ID3v2 change made while a file may be playing shows the warning again.
void resetId3v2Warning() { id3v2WarningDone() = false; }

} // namespace au
