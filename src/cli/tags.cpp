// auralith-cli tags [--json] FILE...: what the program knows of each file (category, ID3v1, ID3v2, Ogg
// comments, MPEG stream), as text for people or as JSON for scripts.
#include "app/usage.h"
#include "cli/clisupport.h"
#include "cli/commands.h"
#include "cli/jsonout.h"

#include "base/paths.h"
#include "base/text.h"
#include "config/configuration.h"
#include "config/filetypes.h"
#include "tags/id3v1.h"
#include "tags/id3v2.h"
#include "tags/mp3mpeg.h"
#include "tags/oggcomments.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <cstdio>

namespace au::cli {

namespace {

// Every error line goes to standard error with the command's prefix and its own newline, so
// messages about several files stay one per line.
void err(const QString &text) { writeTo(stderr, QStringLiteral("auralith-cli : ") + text + QLatin1Char('\n')); }

QJsonValue textOrNull(const QString &s)
{
    // Empty text becomes JSON null rather than "", so a script can test whether a field is present
    // with a single null check.
    return s.isEmpty() ? QJsonValue() : QJsonValue(s);
}

// MPEG audio is looked for only where it can be: MPEG files, and WAV files whose format says MPEG
// (elsewhere the sync search would settle on any 0xFF in the samples).
bool mayHoldMpeg(const QString &path)
{
    // For plain MPEG files the extension alone decides. It is lowercased first, so "Song.MP3"
    // counts.
    const QString ext = extensionOf(path).toLower();
    if (ext == u"mp3" || ext == u"mp2" || ext == u"mp1" || ext == u"mpa")
        return true;
    if (ext != u"wav")
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Only the first 4096 bytes are searched, so a WAV whose "fmt " chunk starts later is treated
    // as holding no MPEG.
    const QByteArray head = f.read(4096);
    if (!head.startsWith("RIFF"))
        return false;
    // The search starts at 12, past the RIFF id, its size and the form type. The format tag sits 8
    // bytes into the chunk, after the 4-byte id and the 4-byte chunk size. The bound check makes
    // sure both of its bytes were read.
    const qsizetype fmt = head.indexOf("fmt ", 12);
    if (fmt < 0 || fmt + 10 > head.size())
        return false;
    // Little-endian 16-bit read: the bytes 0x55 then 0x00 give 0x0055.
    const int tag = quint8(head[fmt + 8]) | quint8(head[fmt + 9]) << 8;
    return tag == 0x0055 || tag == 0x0050;
}

struct Report {
    QJsonObject json;
    QStringList lines;

    // A value from the file, its controls shown visibly. A multi-line value (comment, lyrics) keeps
    // its lines, each one after an indent that no line of the report itself has.
    void line(const QString &label, const QString &value, bool multiline = false)
    {
        // An empty value adds no line at all, so a report lists only the fields that are set.
        if (value.isEmpty())
            return;
        QString shown;
        if (multiline) {
            // Windows line ends are folded first, so "a\r\nb" splits into "a" and "b" with no
            // stray control shown at the end of "a".
            QStringList parts = QString(value).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
            for (QString &p : parts)
                p = visibleControls(p);
            // Joining with a newline plus four spaces puts continuation lines deeper than the
            // two-space field lines. For example, "a\nb" as a comment prints "  Commentaire : a"
            // and then "    b".
            shown = parts.join(QStringLiteral("\n    "));
        } else {
            shown = visibleControls(value);
        }
        lines << QStringLiteral("  ") + label + QStringLiteral(" : ") + shown;
    }
};

QJsonValue id3v1Part(const QString &path, Report &r)
{
    const TagInfo t = readId3v1(path);
    // A negative genre number is what marks the absence of an ID3v1 tag here, and the JSON value
    // is then null.
    if (t.genreNumber < 0) {
        r.lines << QStringLiteral("ID3v1 : aucun");
        return QJsonValue();
    }
    // toInt gives 0 for text that is not a number, so a track of "0", "" or "x" is left out of the
    // text and is null in JSON.
    const int track = t.track.toInt();
    r.lines << QStringLiteral("ID3v1 :");
    r.line(QStringLiteral("Titre"), t.title);
    r.line(QStringLiteral("Artiste"), t.artist);
    r.line(QStringLiteral("Album"), t.album);
    r.line(QStringLiteral("Année"), t.year);
    r.line(QStringLiteral("Commentaire"), t.comment);
    r.line(QStringLiteral("Piste"), track > 0 ? QString::number(track) : QString());
    // The genre line is always printed when the tag exists, since the formatted text is never
    // empty. An empty genre name still gives " (n)".
    r.line(QStringLiteral("Genre"), QStringLiteral("%1 (%2)").arg(t.genre).arg(t.genreNumber));
    return QJsonObject{{QStringLiteral("title"), t.title},
                       {QStringLiteral("artist"), t.artist},
                       {QStringLiteral("album"), t.album},
                       {QStringLiteral("year"), t.year},
                       {QStringLiteral("comment"), t.comment},
                       {QStringLiteral("track"), track > 0 ? QJsonValue(track) : QJsonValue()},
                       {QStringLiteral("genre"), textOrNull(t.genre)},
                       {QStringLiteral("genreNumber"), t.genreNumber}};
}

QJsonValue id3v2Part(const QString &path, Report &r, qint64 &audioStart)
{
    ID3v2_CLS tag;
    tag.setFullFileName(path);
    // Without a valid header the tag is reported absent and audioStart keeps the caller's value.
    if (!tag.Header_Valide()) {
        r.lines << QStringLiteral("ID3v2 : aucun");
        return QJsonValue();
    }
    // The MPEG search then begins right after the tag, at its total length plus one, so the audio
    // search skips the tag's bytes.
    audioStart = tag.tagTotalLength() + 1;
    const int version = tag.Header_VersionMaj().toInt();
    r.lines << QStringLiteral("ID3v2 : version 2.%1").arg(version);
    QJsonObject o{{QStringLiteral("version"), version}};
    if (tag.framesUnparsed())
        r.lines << QStringLiteral("  (cadres de cette version non lus)");

    // Comment and lyrics are read once, so their language fields can be left empty when the text
    // is. The language line then drops out of the report and is null in JSON.
    const QString comment = tag.Comment(), lyrics = tag.Parole(), url = tag.Url();
    const struct {
        const char *key;
        const char *label;
        QString value;
    } fields[] = {
        {"title", "Titre", tag.Titre()},
        {"artist", "Artiste", tag.Artiste()},
        {"album", "Album", tag.Album()},
        {"year", "Année", tag.Annee()},
        {"track", "Piste", tag.Piste()},
        {"genre", "Genre", tag.Genre()},
        {"comment", "Commentaire", comment},
        {"commentLanguage", "Langue du commentaire", comment.isEmpty() ? QString() : tag.Comment_Lang()},
        {"lyrics", "Paroles", lyrics},
        {"lyricsLanguage", "Langue des paroles", lyrics.isEmpty() ? QString() : tag.Parole_Lang()},
        {"composer", "Compositeur", tag.Compositeur()},
        {"originalArtist", "Artiste original", tag.Original()},
        {"copyright", "Copyright", tag.Copyright()},
        {"url", "URL", url},
        {"encodedBy", "Encodé par", tag.Encode()},
    };
    for (const auto &f : fields) {
        o.insert(QLatin1String(f.key), textOrNull(f.value));
        // Only comment and lyrics keep their line breaks. Every other field is shown on one line
        // with its controls made visible.
        const bool multiline = qstrcmp(f.key, "comment") == 0 || qstrcmp(f.key, "lyrics") == 0;
        r.line(QString::fromUtf8(f.label), f.value, multiline);
    }

    QJsonArray pictures, frames;
    QStringList frameTexts;
    const QStringList &types = id3v2PictureTypes();
    // Frames are numbered from 1 through Frames_Count. Every frame, picture or not, is listed by
    // id and size in both outputs.
    for (int k = 1; k <= tag.Frames_Count(); ++k) {
        const QString id = tag.FrameX_Name(k);
        const qint64 size = tag.FrameX_SizeData(k);
        frames.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("size"), size}});
        frameTexts << QStringLiteral("%1 (%2)").arg(visibleControls(id)).arg(size);
        if (id != u"APIC")
            continue;
        // The value list of a picture frame: family, name, two status fields, then encoding, MIME
        // type, picture type, description and the data (one character per byte).
        int n = k;
        // k is handed over through the copy n, so whatever the call does with its argument leaves
        // the loop counter untouched. A list of fewer than nine values is skipped, leaving the
        // frame listed but not as a picture.
        const QStringList v = tag.ID_Data_Get(QString(), n);
        if (v.size() < 9)
            continue;
        const QString &mime = v[5], &desc = v[7], &data = v[8];
        // The picture type is the code of the first character of its value. An empty value gives
        // -1, which also keeps it out of the type-name lookup below.
        const int type = v[6].isEmpty() ? -1 : v[6][0].unicode();
        pictures.append(QJsonObject{{QStringLiteral("type"), type},
                                    {QStringLiteral("mime"), mime},
                                    {QStringLiteral("description"), desc},
                                    {QStringLiteral("size"), data.size()}});
        // The type name is added only when the type indexes the picture type list. For example,
        // type 3 with a list of at least four names prints "type 3 (name)". The size is the data's
        // length in characters, one per byte.
        r.lines << QStringLiteral("  Image : type %1%2, %3, « %4 », %5 octets")
                       .arg(type)
                       .arg(type >= 0 && type < types.size() ? QStringLiteral(" (") + types[type] + QLatin1Char(')')
                                                             : QString())
                       .arg(visibleControls(mime), visibleControls(desc))
                       .arg(data.size());
    }
    o.insert(QStringLiteral("pictures"), pictures);
    o.insert(QStringLiteral("frames"), frames);
    if (!frameTexts.isEmpty())
        r.lines << QStringLiteral("  Frames : ") + frameTexts.join(QStringLiteral(", "));
    return o;
}

QJsonValue oggPart(const QString &path, Report &r)
{
    const OggComments c = readOggComments(path);
    if (!c.vorbis) {
        r.lines << QStringLiteral("Ogg Vorbis : aucun");
        return QJsonValue();
    }
    r.lines << QStringLiteral("Ogg Vorbis :");
    r.line(QStringLiteral("Titre"), c.title);
    r.line(QStringLiteral("Artiste"), c.artist);
    r.line(QStringLiteral("Album"), c.album);
    r.line(QStringLiteral("Date"), c.date);
    r.line(QStringLiteral("Piste"), c.track ? QString::number(c.track) : QString());
    r.line(QStringLiteral("Disque"), c.disc ? QString::number(c.disc) : QString());
    r.line(QStringLiteral("Genre"), c.genre);
    r.line(QStringLiteral("Commentaire"), c.comment, true);
    r.line(QStringLiteral("Encodé avec"), c.encodedBy);
    QJsonArray extras;
    for (const QString &e : c.extras) {
        extras.append(e);
        r.line(QStringLiteral("Autre"), e);
    }
    r.line(QStringLiteral("Diagnostic"), c.diagnostic);
    return QJsonObject{{QStringLiteral("title"), textOrNull(c.title)},
                       {QStringLiteral("artist"), textOrNull(c.artist)},
                       {QStringLiteral("album"), textOrNull(c.album)},
                       {QStringLiteral("year"), textOrNull(c.date)},
                       {QStringLiteral("track"), c.track ? QJsonValue(c.track) : QJsonValue()},
                       {QStringLiteral("disc"), c.disc ? QJsonValue(c.disc) : QJsonValue()},
                       {QStringLiteral("genre"), textOrNull(c.genre)},
                       {QStringLiteral("comment"), textOrNull(c.comment)},
                       {QStringLiteral("encodedBy"), textOrNull(c.encodedBy)},
                       {QStringLiteral("extras"), extras}};
}

QJsonValue mpegPart(const QString &path, qint64 start, Report &r)
{
    // The MPEG analysis runs only where mayHoldMpeg allows, starting from the position given by
    // the ID3v2 part. Otherwise a default object is used, and an empty version text is what this
    // function takes as no MPEG.
    const Mp3_Mpeg_CLS m = mayHoldMpeg(path) ? Mp3_Mpeg_CLS::Analyse(path, true, start) : Mp3_Mpeg_CLS();
    if (m.Mpeg().isEmpty()) {
        r.lines << QStringLiteral("MPEG : aucun");
        return QJsonValue();
    }
    // A stream whose header does not validate is still described, with a marker in the text and
    // "valid": false in JSON.
    r.lines << (m.Valide() ? QStringLiteral("MPEG :") : QStringLiteral("MPEG : (entête non valide)"));
    r.line(QStringLiteral("Version"), m.Mpeg());
    r.line(QStringLiteral("Layer"), m.Layer());
    r.line(QStringLiteral("Débit"), QString::number(m.BitRate()) + QStringLiteral(" kbit/s"));
    r.line(QStringLiteral("Fréquence"), QString::number(m.Frequence()) + QStringLiteral(" Hz"));
    r.line(QStringLiteral("Mode"), m.Mode());
    r.line(QStringLiteral("VBR"), m.Vbr());
    r.line(QStringLiteral("Durée"), QString::number(m.Duree()) + QStringLiteral(" s"));
    r.line(QStringLiteral("Début entête"), QString::number(m.EntetePos()));
    return QJsonObject{{QStringLiteral("valid"), m.Valide()},
                       {QStringLiteral("version"), m.Mpeg()},
                       {QStringLiteral("layer"), m.Layer()},
                       {QStringLiteral("bitRate"), m.BitRate()},
                       {QStringLiteral("sampleRate"), m.Frequence()},
                       {QStringLiteral("mode"), m.Mode()},
                       {QStringLiteral("vbr"), textOrNull(m.Vbr())},
                       {QStringLiteral("duration"), m.Duree()},
                       {QStringLiteral("headerOffset"), m.EntetePos()}};
}

// Refuses what cannot be read, with the reason in French; empty when the file can be read.
QString unreadable(const QString &path)
{
    // The checks run in a fixed order, so a missing path is reported as missing rather than as
    // unopenable. Only the first reason found is returned.
    const QFileInfo fi(path);
    if (!fi.exists())
        return QStringLiteral("fichier introuvable : ") + visibleControls(path);
    if (fi.isDir())
        return QStringLiteral("c'est un répertoire, pas un fichier : ") + visibleControls(path);
    if (!fi.isFile())
        return QStringLiteral("ce n'est pas un fichier ordinaire : ") + visibleControls(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("lecture impossible (permission refusée ?) : ") + visibleControls(path);
    return QString();
}

Report describe(const QString &path)
{
    Report r;
    const int category = TypeFichier(path);
    r.lines << QStringLiteral("Fichier : ") + visibleControls(path);
    r.lines << QStringLiteral("Catégorie : %1 (%2)").arg(category).arg(categoryKey(category));
    insertPath(r.json, QStringLiteral("path"), path);
    r.json.insert(QStringLiteral("category"), categoryKey(category));

    // The Ogg choice rests on the extension alone. An .ogg file gets only the Ogg part, and every
    // other file gets ID3v1, ID3v2 and MPEG. The parts a file does not get are null in JSON.
    const bool ogg = extensionOf(path).toLower() == u"ogg";
    // This is the MPEG search start when there is no ID3v2 tag. id3v2Part must run before
    // mpegPart, because it moves this start past the tag.
    qint64 audioStart = 1;
    r.json.insert(QStringLiteral("id3v1"), ogg ? QJsonValue() : id3v1Part(path, r));
    r.json.insert(QStringLiteral("id3v2"), ogg ? QJsonValue() : id3v2Part(path, r, audioStart));
    r.json.insert(QStringLiteral("ogg"), ogg ? oggPart(path, r) : QJsonValue());
    r.json.insert(QStringLiteral("mpeg"), ogg ? QJsonValue() : mpegPart(path, audioStart, r));
    return r;
}

int usage()
{
    return usage::cliUsageError(u"tags");
}

} // namespace

int tags(const QStringList &args)
{
    OutputChoice output;
    QStringList files;
    bool options = true;
    for (const QString &a : args) {
        // "--" ends the options: every later argument is a file, even one starting with "-" or
        // another "--". Output options are consumed by take before the unknown-option test, and a
        // lone "-" is a file.
        if (options && a == u"--") {
            options = false;
        } else if (options && output.take(a, false)) {
        } else if (options && a.startsWith(u'-') && a.size() > 1) {
            err(QStringLiteral("option inconnue : ") + visibleControls(a));
            return usage();
        } else {
            files << a;
        }
    }
    // With no file at all, the usage error is returned before any output form is chosen.
    if (files.isEmpty())
        return usage();
    OutputForm form = OutputForm::Text;
    // An output choice that does not resolve ends the command with status 2 and no output.
    if (!output.resolve(QStringLiteral("tags"), form))
        return 2;
    const bool json = form == OutputForm::Json;

    // The extension lists the user added in the common settings file.
    const QString cmu = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                        + QStringLiteral("/auralith/Auralith.cmu");
    // The user's extension lists must be loaded before describe, since each file's category
    // depends on them.
    if (QFileInfo(cmu).isFile())
        buildFileTypeLists(cmu);

    int status = 0;
    QJsonArray all;
    QStringList blocks;
    for (const QString &path : files) {
        // An unreadable file is reported on standard error and sets status 1, but the remaining
        // files are still described.
        const QString why = unreadable(path);
        if (!why.isEmpty()) {
            err(why);
            status = 1;
            continue;
        }
        const Report r = describe(path);
        all.append(r.json);
        blocks << r.lines.join(QLatin1Char('\n'));
    }
    if (json) {
        // One file gives a single object, or nothing when it was unreadable. Several files give an
        // array holding only the readable ones, possibly empty. A failed write turns the status
        // into 1.
        if (files.size() == 1 && !all.isEmpty())
            status = writeJson(all[0]) ? status : 1;
        else if (files.size() > 1)
            status = writeJson(all) ? status : 1;
    } else if (!blocks.isEmpty()) {
        // Reports are separated by a blank line, and nothing is written when every file was
        // unreadable.
        writeTo(stdout, blocks.join(QStringLiteral("\n\n")) + QLatin1Char('\n'));
    }
    return status;
}

} // namespace au::cli
