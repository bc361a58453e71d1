/*
 * Judges a field separator as typed and turns a refusal into a box, tidies a file filter, builds
 * the captions that echo the separator, opens a program chooser and tests setting paths for
 * existence. The box text and the decision to refuse both come from separatorVerdict, so they
 * cannot disagree.
 */
#include "config/separatortest.h"

#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "platform/prompter.h"
#include "platform/services.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace au {

namespace {
// These nine characters are appended verbatim to the refusal text, so changing the set changes the
// box as well.
const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
}

SeparatorVerdict separatorVerdict(const QString &text)
{
    // Blankness is judged on the trimmed text but length on the text as typed, and Empty is tested
    // first: "  " gives Empty, "ab" gives TooShort, " x " passes the length test, and "a:b" gives
    // ForbiddenCharacter.
    if (trimBlanks(text).isEmpty())
        return SeparatorVerdict::Empty;
    if (text.size() < 3)
        return SeparatorVerdict::TooShort;
    // Each UTF-16 unit is tested; below 0x20 covers NUL, tab and line breaks, and 0x7F is DEL.
    for (QChar c : text)
        if (kForbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return SeparatorVerdict::ForbiddenCharacter;
    return SeparatorVerdict::Accepted;
}

QString separatorRefusalText(SeparatorVerdict verdict)
{
    switch (verdict) {
    case SeparatorVerdict::Empty:
        return QStringLiteral("Séparateur de champs non valide:\nVeuillez écrire un séparateur de champs.");
    case SeparatorVerdict::TooShort:
        return QStringLiteral("Séparateur de champs non valide:\nVeuillez écrire un séparateur de trois caractères minimum.");
    case SeparatorVerdict::ForbiddenCharacter:
        return QStringLiteral("Vous ne pouvez pas utiliser les caractères suivants :\n") + kForbidden;
    case SeparatorVerdict::Accepted:
        break;
    }
    return QString();
}

QString separatorBoxTitle() { return product::title(QStringLiteral("Séparateur de champs")); }

bool checkSeparator(const QString &text)
{
    const SeparatorVerdict v = separatorVerdict(text);
    if (v == SeparatorVerdict::Accepted)
        return true;
    // A forbidden character gets the information icon; an empty or short separator gets the
    // exclamation icon.
    const int icon = v == SeparatorVerdict::ForbiddenCharacter ? Box::Information : Box::Exclamation;
    showBox(separatorRefusalText(v), Box::OkOnly | icon, separatorBoxTitle());
    return false;
}

QString cleanFileFilter(const QString &text)
{
    QStringList kept;
    const QStringList parts = trimBlanks(text).split(u';');
    for (const QString &p : parts) {
        const QString t = trimBlanks(p);
        if (!t.isEmpty())
            kept << t;
    }
    // For example " *.MP3 ; ;*.wav " gives "*.MP3;*.wav", and " ; ; " gives "*.mp3".
    return kept.isEmpty() ? QStringLiteral("*.mp3") : kept.join(u';');
}

QString separatorExample(const QString &separator)
{
    return QStringLiteral("Artiste") + separator + QStringLiteral("Album") + separator + QStringLiteral("Chanson");
}

QString albumDirectoryCaption(const QString &separator, const QString &albumExtension)
{
    QString album = QStringLiteral("Artiste") + separator + QStringLiteral("Album");
    if (!albumExtension.isEmpty())
        album += u'.' + albumExtension;
    return QStringLiteral("Afficher les sous-répertoires de niveau 1, du genre : /") + album + QStringLiteral("/Chanson");
}

std::optional<QString> chooseProgramFile(const QString &current)
{
    Prompter *p = services().prompter;
    if (!p)
        return std::nullopt;
    QString dir = current.isEmpty() ? QString() : directoryOf(current);
    // An empty `current`, or a directory that no longer exists, starts the dialog in /usr/bin/.
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QStringLiteral("/usr/bin/");
    const QString chosen = p->openFile(QStringLiteral("Choisir un programme"), dir,
                                       {QStringLiteral("Programmes (*)")});
    // An empty path from the prompter is taken as a cancel.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

bool programMissing(const QString &path)
{
    if (path.isEmpty())
        return true;
    // A bare program name is looked for on the PATH, as starting it would.
    if (!path.contains(u'/'))
        return QStandardPaths::findExecutable(path).isEmpty();
    // A path with a slash must name a regular file, so a directory counts as missing.
    return !QFileInfo(path).isFile();
}

bool directoryMissing(const QString &path) { return path.isEmpty() || !QFileInfo(path).isDir(); }

} // namespace au
