// auralith-cli tag: sets or removes tag values through the program's save procedures (SaveTagFm,
// SaveMp3TagV2), with the profile's settings and rights, as the file information dialog does.
//
//   auralith-cli tag [--v1] [--v2] CHAMP=VALEUR... FICHIER...
//   auralith-cli tag --remove [--v1|--v2] FICHIER...
//
// Without --v1 or --v2 both tags are written (or removed). Fields not named keep the file's values.
#include "app/usage.h"
#include "base/text.h"
#include "cli/clisupport.h"
#include "cli/commands.h"

#include "base/errors.h"
#include "config/configuration.h"
#include "config/journal.h"
#include "tags/id3v1.h"
#include "tags/id3v2.h"
#include "tags/tagsave.h"

#include <QFileInfo>

namespace au::cli {

namespace {

// A value of the record: its French name on the command line, the name `tags --json` gives it, and
// whether an ID3v1 block has room for it.
struct Field {
    const char16_t *name;
    const char16_t *jsonName;
    QString TagInfo::*member;
    bool inV1;
};

const Field fields[] = {
    {u"titre", u"title", &TagInfo::title, true},
    {u"artiste", u"artist", &TagInfo::artist, true},
    {u"album", u"album", &TagInfo::album, true},
    {u"annee", u"year", &TagInfo::year, true},
    {u"piste", u"track", &TagInfo::track, true},
    {u"genre", u"genre", &TagInfo::genre, true},
    {u"commentaire", u"comment", &TagInfo::comment, true},
    {u"langue-commentaire", u"commentLanguage", &TagInfo::commentLang, false},
    {u"paroles", u"lyrics", &TagInfo::lyrics, false},
    {u"langue-paroles", u"lyricsLanguage", &TagInfo::lyricsLang, false},
    {u"compositeur", u"composer", &TagInfo::composer, false},
    {u"artiste-original", u"originalArtist", &TagInfo::originalArtist, false},
    {u"copyright", u"copyright", &TagInfo::copyright, false},
    {u"url", u"url", &TagInfo::url, false},
    {u"encode-par", u"encodedBy", &TagInfo::encodedBy, false},
};

const Field *fieldNamed(QStringView name)
{
    if (name.compare(u"année", Qt::CaseInsensitive) == 0)
        name = u"annee";
    for (const Field &f : fields)
        if (name.compare(QStringView(f.name), Qt::CaseInsensitive) == 0
            || name.compare(QStringView(f.jsonName), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

void say(const QString &text) { writeTo(stderr, QStringLiteral("auralith-cli tag : ") + text + u'\n'); }

int usage()
{
    return usage::cliUsageError(u"tag");
}

struct Assignment {
    const Field *field;
    QString value;
};

TagInfo withAssignments(TagInfo info, const std::vector<Assignment> &assignments, bool v1)
{
    for (const Assignment &a : assignments)
        if (!v1 || a.field->inV1)
            info.*(a.field->member) = a.value;
    return info;
}

// Refuses what cannot be a tagged file, with the reason; empty when the file may be written.
QString notAFile(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return QStringLiteral("fichier introuvable : ") + visibleControls(path);
    if (!fi.isFile())
        return QStringLiteral("ce n'est pas un fichier ordinaire : ") + visibleControls(path);
    return QString();
}

} // namespace

int tag(const QStringList &args)
{
    bool v1 = false, v2 = false, remove = false;
    std::vector<Assignment> assignments;
    QStringList files;
    bool options = true;
    for (const QString &a : args) {
        if (!files.isEmpty()) {
            files << a;
        } else if (options && a == u"--") {
            options = false;
        } else if (options && a == u"--v1") {
            v1 = true;
        } else if (options && a == u"--v2") {
            v2 = true;
        } else if (options && a == u"--remove") {
            remove = true;
        } else if (options && a.startsWith(u'-') && a.size() > 1) {
            say(QStringLiteral("option inconnue : ") + visibleControls(a));
            return usage();
        } else if (const qsizetype eq = a.indexOf(u'='); eq > 0 && !QFileInfo::exists(a)) {
            const Field *f = fieldNamed(QStringView(a).left(eq));
            if (!f) {
                say(QStringLiteral("champ inconnu : ") + visibleControls(a.left(eq)));
                return usage();
            }
            assignments.push_back({f, a.mid(eq + 1)});
        } else {
            files << a;
        }
    }
    if (files.isEmpty())
        return usage();
    if (remove && (!assignments.empty() || (v1 && v2))) {
        say(QStringLiteral("--remove prend --v1 ou --v2 (ou aucun des deux) et aucune valeur"));
        return usage();
    }
    if (!remove && assignments.empty()) {
        say(QStringLiteral("aucune valeur à écrire"));
        return usage();
    }
    if (!v1 && !v2)
        v1 = v2 = true;
    if (v1 && !v2)
        for (const Assignment &a : assignments)
            if (!a.field->inV1) {
                say(QStringLiteral("le champ « ") + QString::fromUtf16(a.field->name)
                    + QStringLiteral(" » n'a pas de place dans un tag ID3v1"));
                return usage();
            }

    StderrBoxes boxes;
    if (!loadUserSettings())
        return 1;
    // The journal records the files this command changes, as the window's commands do.
    setJournalRight(true);
    const bool allowNoMp3 = config().flag(u"GlobSecuEnrTagNoMP3");

    int status = 0;
    for (const QString &path : files) {
        const QString why = notAFile(path);
        if (!why.isEmpty()) {
            say(why);
            status = 1;
            continue;
        }
        bool ok = true;
        int error = 0; // the first old error number met
        const auto note = [&](int status) {
            if (status > 0 && error == 0)
                error = status;
        };
        if (remove) {
            if (v2) {
                const int r = SaveMp3TagV2(path, TagInfo(), false);
                note(r);
                ok = r == TagSaved ? ok : false;
            }
            if (v1) {
                const int r = RemoveMp3TagV1(path);
                note(r);
                ok = r == TagSaved && ok;
            }
        } else {
            // The ID3v2 tag first, as a save of both does; each tag keeps its own values for the fields not named.
            if (v2) {
                TagInfo current;
                {
                    ID3v2_CLS tag;
                    tag.setFullFileName(path);
                    tag.fillTagInfo(current, true);
                }
                const TagSaveResult r = SaveTagFm(path, TagFmMp3V2, withAssignments(current, assignments, false), allowNoMp3);
                if (r.skipped)
                    say(QStringLiteral("tag ID3v2 non écrit, ce n'est pas un fichier « mp3 » : ") + visibleControls(path));
                note(r.error);
                ok = r.ok() && ok;
            }
            if (v1) {
                const TagSaveResult r =
                    SaveTagFm(path, TagFmMp3V1, withAssignments(readId3v1(path), assignments, true), allowNoMp3);
                if (r.skipped)
                    say(QStringLiteral("tag ID3v1 non écrit, ce n'est pas un fichier « mp3 » : ") + visibleControls(path));
                note(r.error);
                ok = r.ok() && ok;
            }
        }
        if (!ok) {
            say(QStringLiteral("échec pour ") + visibleControls(path)
                + (error > 0 ? QStringLiteral(" (Erreur n°%1 : %2)").arg(error).arg(errorDescription(error)) : QString()));
            status = 1;
        }
    }
    return status;
}

} // namespace au::cli
