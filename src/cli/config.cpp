// auralith-cli config [--profil NOM] get CLE | set CLE VALEUR | list [MOTIF]: the settings of a profile
// from a terminal, with the checks of the configuration dialog and the rights of the console.
//
// Keys are the names of the settings table (config/settings.h), or any console or dialog name, compared
// without case. A value is printed as one line: Booleans "Vrai"/"Faux", numbers in decimal with "." for
// fractions, a list of directories joined with ";", the ten positions of an external window joined with
// ",". `list` gives the settings the profile file holds, "CLE=VALEUR" a line, sorted without case; its
// pattern is a glob (* ? [...]) when it holds one of those characters, else a part of the name, both
// without case. The child-safety settings are left out (and `get` refused) below full rights, as the
// dialog hides their frame. The settings hold no password: the profiles' are in their own list file.
//
// `set` changes one setting of the profile file, as the dialog would: the profile must have full rights
// (the console's rule), "Autoriser la modification de la configuration" (SafeConfig) must be ticked unless
// that is the setting being changed, and the value must pass the dialog's checks. The file is then saved
// the console's way: under its lock, only this change written over what the file holds by then, in one
// atomic replacement. Exit status: 0 done (also when the value was already that one), 1 refused (rights,
// lock, a setting the command line does not change) or the save failed (the previous file stays whole),
// 2 usage error, unknown key or value refused by the checks.
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "cli/clisupport.h"
#include "cli/commands.h"

#include "app/configcontroller.h"
#include "app/usage.h"
#include "app/console.h"
#include "config/configuration.h"
#include "config/fichierinit.h"
#include "config/id3v2settings.h"
#include "config/separatortest.h"
#include "config/settings.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace au::cli {

namespace {

void say(const QString &text) { writeTo(stderr, QStringLiteral("auralith-cli config : ") + text + u'\n'); }

int usage()
{
    return usage::cliUsageError(u"config");
}

QString quotedKey(const QString &key) { return QStringLiteral("« ") + visibleControls(key) + QStringLiteral(" »"); }

// Below full rights, the dialog hides its child-safety frame: the words it hides are not shown either.
bool readable(const SettingDef &def)
{
    return consoleProfileLevel() == 1 || !def.name.startsWith(QLatin1String("SafeChild_"));
}

QString valueText(const SettingDef &def)
{
    const QVariant v = au::config().value(def.name);
    switch (def.type) {
    case SettingType::Boolean:
        return v.toBool() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    case SettingType::Integer:
    case SettingType::Long:
        return QString::number(v.toLongLong());
    case SettingType::Single:
    case SettingType::Double:
        if (def.maxItems > 0) {
            QStringList parts;
            for (const QVariant &x : v.toList())
                parts << singleText(x.toDouble());
            return parts.join(u',');
        }
        return def.type == SettingType::Single ? singleText(v.toDouble()) : numberText(v.toDouble());
    case SettingType::String:
        return v.toString();
    case SettingType::StringList:
        return v.toStringList().join(u';');
    }
    return QString();
}

// One line whatever the value holds: its controls, tabs included, are shown, never obeyed.
void printLine(const QString &text) { writeTo(stdout, visibleControls(text) + u'\n'); }

struct Checked {
    QVariant value;
    QString refusal; // empty when accepted
};

Checked refused(const SettingDef &def, const QString &why)
{
    return {QVariant(), QStringLiteral("valeur refusée pour ") + quotedKey(def.name) + QStringLiteral(" : ") + why};
}

// The value as the dialog would store it, or the reason it would not.
Checked checkValue(const SettingDef &def, const QString &typed)
{
    const QString t = trimBlanks(typed);
    const QString &n = def.name;
    auto whole = [&](qint64 lo, qint64 hi) -> Checked {
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (!ok)
            return refused(def, QStringLiteral("un nombre entier est attendu."));
        if (v < lo || v > hi)
            return refused(def, QStringLiteral("le nombre doit être compris entre %1 et %2.").arg(lo).arg(hi));
        return {int(v), {}};
    };
    switch (def.type) {
    case SettingType::Boolean: {
        bool ok = false;
        const bool b = parseBooleanText(t, &ok);
        if (!ok)
            return refused(def, QStringLiteral("VRAI ou FAUX est attendu."));
        return {b, {}};
    }
    case SettingType::Integer:
    case SettingType::Long: {
        // The dialog's own bounds: check boxes and option buttons give these values only.
        if (n == u"Start_User_TipOfDay" || n == u"ConfigPlayerUtilise" || n == u"Media_View_Path")
            return whole(0, 1);
        if (n == u"SafeChild_Pos")
            return whole(1, 2);
        if (n == u"Media_View_File")
            return whole(0, 2);
        if (n == u"FrmMedia_Multiple_Count")
            return whole(1, 10);
        if (n == u"RepAlbum_NbMinObjets")
            return whole(0, 32767);
        if (n == u"APIC_Type_Default")
            return whole(0, ConfigController::pictureTypeEntries().size() - 1);
        // A column narrower than that is given back its start-up width when the profile is read.
        if (def.group == SettingGroup::Columns)
            return whole(80, std::numeric_limits<qint32>::max());
        if (def.type == SettingType::Integer)
            return whole(-32768, 32767);
        return whole(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    }
    case SettingType::Single:
    case SettingType::Double: {
        bool ok = false;
        const double d = QString(t).replace(u',', u'.').toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return refused(def, QStringLiteral("un nombre est attendu."));
        if (def.group == SettingGroup::Columns && d < 80)
            return refused(def, QStringLiteral("une largeur de moins de 80 n'est pas gardée."));
        QString why;
        const QVariant v = normaliseSettingValue(def, d, &why);
        if (!v.isValid())
            return refused(def, QStringLiteral("un nombre est attendu."));
        return {v, {}};
    }
    case SettingType::String: {
        QString text = typed;
        if (n == u"Media_File_SepField") {
            const SeparatorVerdict verdict = separatorVerdict(text);
            if (verdict != SeparatorVerdict::Accepted)
                return refused(def, separatorRefusalText(verdict).simplified());
        } else if (n == u"Media_File_Filter") {
            text = cleanFileFilter(text);
        } else if (n == u"Img_Path" || n == u"Playlist_Path") {
            text = withSlash(trimBlanks(text));
        } else if (n == u"Img_Filter") {
            QStringList allowed;
            for (const QString &e : ConfigController::imageFilterEntries()) {
                const qsizetype a = e.indexOf(u'('), b = e.lastIndexOf(u')');
                allowed << e.mid(a + 1, b - a - 1);
            }
            const auto it = std::find_if(allowed.cbegin(), allowed.cend(),
                                         [&t](const QString &p) { return sameNoCase(p, t); });
            if (it == allowed.cend())
                return refused(def, QStringLiteral("une de ces valeurs est attendue : ") + allowed.join(QStringLiteral(", ")) + u'.');
            text = *it;
        } else if (n == u"Frame_Language_Default") {
            QStringList codes;
            for (int i = 0; i < int(frameLanguages().size()); ++i)
                codes << frameLanguageOfChoice(i);
            const auto it = std::find_if(codes.cbegin(), codes.cend(), [&t](const QString &c) { return sameNoCase(c, t); });
            if (it == codes.cend())
                return refused(def, QStringLiteral("un code de langue de la liste de la fenêtre de configuration est attendu (")
                                        + codes.join(QStringLiteral(", ")) + QStringLiteral(")."));
            text = *it;
        }
        QString why;
        const QVariant v = normaliseSettingValue(def, text, &why);
        if (!v.isValid())
            return refused(def, QStringLiteral("un texte de configuration ne peut contenir ni guillemet (\") ni retour à la ligne."));
        return {v, {}};
    }
    case SettingType::StringList:
        break;
    }
    return refused(def, QStringLiteral("ce réglage ne se change pas ici."));
}

// Settings of the profile file that the command line leaves to the window: the media directories (their
// list and the current one go together), the positions of the external windows and the mode of the list
// the window showed last (what it restores).
bool windowOnly(const SettingDef &def)
{
    return def.type == SettingType::StringList || def.maxItems > 0 || def.name == u"ConfigCheminSon"
           || def.name == u"ModeListe";
}

bool globLike(const QString &pattern)
{
    return pattern.contains(u'*') || pattern.contains(u'?') || pattern.contains(u'[');
}

int listKeys(const QStringList &operands)
{
    if (operands.size() > 1)
        return usage();
    const QString pattern = operands.value(0);
    QRegularExpression glob;
    if (globLike(pattern)) {
        glob = QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                  QRegularExpression::CaseInsensitiveOption);
        if (!glob.isValid()) {
            say(QStringLiteral("motif invalide : ") + visibleControls(pattern));
            return 2;
        }
    }
    std::vector<const SettingDef *> shown;
    for (const SettingDef &d : settingsTable()) {
        if (!d.has(SettingFlag::Stored) || !readable(d))
            continue;
        if (!pattern.isEmpty() && (glob.pattern().isEmpty() ? !d.name.contains(pattern, Qt::CaseInsensitive)
                                                            : !glob.match(d.name).hasMatch()))
            continue;
        shown.push_back(&d);
    }
    std::sort(shown.begin(), shown.end(), [](const SettingDef *a, const SettingDef *b) {
        const int c = a->name.compare(b->name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a->name < b->name;
    });
    QString out;
    for (const SettingDef *d : shown)
        out += d->name + u'=' + visibleControls(valueText(*d)) + u'\n';
    writeTo(stdout, out);
    return 0;
}

const SettingDef *knownKey(const QString &key)
{
    const SettingDef *def = findSetting(key);
    if (!def)
        say(QStringLiteral("clé inconnue : ") + quotedKey(key) + QStringLiteral(" (« auralith-cli config list » les donne toutes)"));
    return def;
}

int getKey(const QStringList &operands)
{
    if (operands.size() != 1)
        return usage();
    const SettingDef *def = knownKey(operands[0]);
    if (!def)
        return 2;
    if (!readable(*def)) {
        say(Console::rightsRefusal());
        return 1;
    }
    printLine(valueText(*def));
    return 0;
}

// What the window does at its start about the ID3v2 right, said when a change touches it.
void sayId3v2Notes(const SettingDef &def, bool rightBefore)
{
    const Configuration &c = au::config();
    const bool right = c.flag(u"GlobSecuEnrTagMP3V2");
    const bool warn = c.flag(u"ConfigMsgBoxSaveTagID3V2EgalTrue");
    if (def.name == u"GlobSecuEnrTagMP3V2" && right && !rightBefore)
        say(QStringLiteral("la modification d'un Tag MP3 ID3v2 sous ") + product::programTitle
            + QStringLiteral(" n'est pas toujours compatible avec un flux audio de type VBR (bitrate variable)."));
    if ((def.name == u"GlobSecuEnrTagMP3V2" || def.name == u"ConfigMsgBoxSaveTagID3V2EgalTrue") && right && warn)
        say(QStringLiteral("à son prochain démarrage, la fenêtre demandera s'il faut garder la modification des Tag ID3v2 "
                           "(fonction en version Bêta) : y répondre Non retire ce droit. "
                           "« auralith-cli config set ConfigMsgBoxSaveTagID3V2EgalTrue FAUX » évite la question."));
}

int setKey(const QStringList &operands)
{
    if (operands.size() != 2)
        return usage();
    const SettingDef *def = knownKey(operands[0]);
    if (!def)
        return 2;
    if (!def->has(SettingFlag::Stored)) {
        say(quotedKey(def->name) + QStringLiteral(" ne s'enregistre pas dans le profil : ce réglage ne vaut que le temps "
                                                  "d'une session de la fenêtre."));
        return 1;
    }
    if (windowOnly(*def)) {
        say(quotedKey(def->name) + QStringLiteral(" se règle dans la fenêtre du programme."));
        return 1;
    }
    // The profile's configuration changes only in a profile of full rights, as in the console.
    if (consoleProfileLevel() != 1) {
        say(Console::rightsRefusal());
        return 1;
    }
    // The dialog's lock: with "Autoriser la modification de la configuration" unticked, only that box changes.
    if (def->name != u"SafeConfig" && !au::config().flag(u"SafeConfig")) {
        say(QStringLiteral("la modification de la configuration n'est pas autorisée dans ce profil (« Autoriser la "
                           "modification de la configuration » n'est pas coché) ; "
                           "« auralith-cli config set SafeConfig VRAI » l'autorise."));
        return 1;
    }
    if (def->name == u"SafeConfig" && !au::config().flag(u"GlobSecuAutorModifConfig")) {
        say(Console::rightsRefusal());
        return 1;
    }
    const Checked checked = checkValue(*def, operands[1]);
    if (!checked.refusal.isEmpty()) {
        say(checked.refusal);
        return 2;
    }
    Configuration &c = au::config();
    const bool rightBefore = c.flag(u"GlobSecuEnrTagMP3V2");
    if (c.value(def->name) == checked.value)
        return 0;
    QString why;
    if (!c.set(def->name, checked.value, &why)) {
        say(why);
        return 2;
    }
    if (!SaveFichierInit()) {
        say(QStringLiteral("la configuration n'a pas pu être enregistrée ; le fichier du profil est resté tel qu'il était."));
        return 1;
    }
    sayId3v2Notes(*def, rightBefore);
    return 0;
}

} // namespace

int configCommand(const QStringList &args)
{
    // Options come before the action only: what follows it is a key, a value or a pattern ("-5", "--x").
    QStringList operands;
    bool options = true;
    for (const QString &a : args) {
        if (options && a == u"--") {
            options = false;
        } else if (options && operands.isEmpty() && a.startsWith(QLatin1String("--"))) {
            say(QStringLiteral("option inconnue : ") + visibleControls(a));
            return usage();
        } else {
            operands << a;
        }
    }
    if (operands.isEmpty())
        return usage();
    const QString action = operands.takeFirst();
    if (action != u"get" && action != u"set" && action != u"list") {
        say(QStringLiteral("action inconnue : ") + visibleControls(action));
        return usage();
    }

    StderrBoxes boxes;
    if (!loadUserSettings())
        return 1;
    // The question the opening asks about the ID3v2 right (its answer given here by default) clears its
    // reminder for the run only: the value shown, compared and kept is the file's.
    Configuration &c = au::config();
    if (c.loaded() && c.changedSinceLoad(u"ConfigMsgBoxSaveTagID3V2EgalTrue"))
        c.set(u"ConfigMsgBoxSaveTagID3V2EgalTrue", !c.flag(u"ConfigMsgBoxSaveTagID3V2EgalTrue"));
    // What the opening itself settled is not this command's change: a save writes only what `set` changed,
    // over what the file holds then.
    c.markLoaded();

    if (action == u"get")
        return getKey(operands);
    if (action == u"list")
        return listKeys(operands);
    return setKey(operands);
}

} // namespace au::cli
