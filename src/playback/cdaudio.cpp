/*
 * Builds media list lines for audio CDs in two ways. The first reads a drive's table of contents
 * into track records and turns the audio ones into "TrackNN.cda" lines under the drive. The second
 * cuts a sectioned database file into discs and names each track with the disc id, track number,
 * artist and titles. listCdDrive and listCdDatabase are the entry points that fill a MediaList;
 * both wrap their additions in beginBatch/endBatch.
 */
#include "playback/cdaudio.h"

#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "config/inifile.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "platform/waitcursor.h"

#include <QFileInfo>

namespace au {

namespace {

// The track number a READ TOC answer gives to the lead-out descriptor; it is never listed.
constexpr int kLeadOut = 0xAA;
constexpr int kDescriptorSize = 8;

// Reads n bytes as an unsigned big-endian number, for example 0x00 0x12 with n = 2 gives 18.
quint32 bigEndian(const uchar *p, int n)
{
    quint32 v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

const QString &separator()
{
    static const QString s = QStringLiteral(" - ");
    return s;
}

} // namespace

bool parseCdToc(const QByteArray &bytes, QList<CdTocTrack> &tracks)
{
    tracks.clear();
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < 4)
        return false;
    // With a length of 18 there are (18 - 2) / 8 = 2 descriptors. Checking length + 2 against size
    // keeps the last descriptor, which ends at 4 + count × 8 = length + 2, inside the bytes given.
    const qsizetype length = bigEndian(p, 2); // bytes after the length field
    if (length < 2 || length + 2 > size || (length - 2) % kDescriptorSize != 0)
        return false;
    const int first = p[2], last = p[3];
    if (first < 1 || last < first || last > kCdMaxTracks)
        return false;
    // First and last bound the numbers kept, so a descriptor outside the range the header
    // announces is dropped like the lead-out.
    const qsizetype count = (length - 2) / kDescriptorSize;
    for (qsizetype i = 0; i < count; ++i) {
        const uchar *d = p + 4 + i * kDescriptorSize;
        const int number = d[2];
        if (number == kLeadOut || number < first || number > last)
            continue;
        // Only the first descriptor of a track number is kept.
        bool seen = false;
        for (const CdTocTrack &t : tracks)
            seen = seen || t.number == number;
        if (seen)
            continue;
        CdTocTrack t;
        t.number = number;
        // Bit 2 of the control nibble marks a data track.
        t.data = (d[1] & 0x04) != 0;
        t.lba = bigEndian(d + 4, 4);
        tracks.append(t);
    }
    return true;
}

QStringList cdTrackFileNames(const QList<CdTocTrack> &tracks)
{
    QStringList out;
    for (const CdTocTrack &t : tracks)
        if (!t.data)
            out.append(QStringLiteral("Track%1.cda").arg(t.number, 2, 10, QLatin1Char('0')));
    return out;
}

int listCdDrive(MediaList &list, const QString &drive, const QByteArray &toc)
{
    QList<CdTocTrack> tracks;
    // Unreadable bytes give no tracks, and so do bytes with only data tracks; either way the list
    // is left untouched below.
    if (!parseCdToc(toc, tracks))
        tracks.clear();
    const QStringList names = cdTrackFileNames(tracks);
    if (names.isEmpty())
        return 0;
    list.clear();
    list.beginBatch();
    for (const QString &name : names)
        list.addLine(joinPath(drive, name));
    list.endBatch();
    list.showCount();
    list.setListMode(QStringLiteral("/5"));
    return list.count();
}

QList<CdDisc> parseCdDatabase(const QStringList &lines)
{
    QList<CdDisc> discs;
    if (lines.size() < 5)
        return discs;
    // One pass cuts the file into sections, so a database of thousands of discs is read once.
    QList<QPair<QString, QStringList>> sections;
    for (const QString &line : lines) {
        if (EstEnteteSection(line)) {
            sections.append({NomEnteteSection(line), {}});
            continue;
        }
        // Lines before the first section header belong to no disc and are dropped, as are blank
        // lines and lines starting with ';' or '\''.
        if (sections.isEmpty())
            continue;
        const QString kept = trimBlanksRight(line);
        if (kept.isEmpty() || kept.startsWith(u';') || kept.startsWith(u'\''))
            continue;
        sections.last().second.append(kept);
    }
    for (const auto &[id, body] : sections) {
        // The track count is read from the "numtracks" key; a disc whose count is 0 or less is
        // skipped. Titles are read from keys "0" up to count - 1, so track 1's title is under key
        // "0", and a missing key yields an empty title.
        const int count = int(basicInt(GetValeurDansSectionTab(u"numtracks", body, QString()), 0, kCdMaxTracks));
        if (count <= 0)
            continue;
        CdDisc disc;
        disc.id = id;
        disc.artist = GetValeurDansSectionTab(u"artist", body, QString());
        disc.title = GetValeurDansSectionTab(u"title", body, QString());
        for (int i = 0; i < count; ++i)
            disc.tracks.append(trimBlanks(GetValeurDansSectionTab(QString::number(i), body, QString())));
        discs.append(disc);
    }
    return discs;
}

QString cdTrackName(const CdDisc &disc, int t)
{
    QString artist = disc.artist;
    // A track number outside 1..size gives an empty track title, but the name is still built.
    QString title = t >= 1 && t <= disc.tracks.size() ? disc.tracks[t - 1] : QString();
    // Example: artist "Various Artists", track title "Singer - Song - Live" gives artist "Singer"
    // and title "Song"; text after a second " - " is cut off.
    if (sameNoCase(trimBlanks(artist), u"various artists")) {
        const qsizetype cut = title.indexOf(separator());
        if (cut >= 0) {
            artist = trimBlanks(QStringView(title).left(cut));
            QString rest = title.mid(cut + separator().size());
            const qsizetype second = rest.indexOf(separator());
            if (second >= 0)
                rest.truncate(second);
            title = trimBlanks(rest);
        }
    }
    // The track number is padded to three digits, so track 7 reads "T=007".
    return QStringLiteral("<cda*MsId=") + disc.id + QStringLiteral("*T=") + QStringLiteral("%1").arg(t, 3, 10, QLatin1Char('0'))
           + u'>' + artist + separator() + disc.title + separator() + title + QStringLiteral(".cda");
}

QStringList cdDatabaseTrackNames(const QStringList &lines)
{
    QStringList out;
    for (const CdDisc &disc : parseCdDatabase(lines))
        for (int t = 1; t <= disc.tracks.size(); ++t)
            out.append(cdTrackName(disc, t));
    return out;
}

int listCdDatabase(MediaList &list, const QString &path, bool mainWindow, bool storeScreen, bool message)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        if (message)
            showBox(QStringLiteral("Fichier de données inexistant.\n'") + path + u'\'', Box::OkOnly | Box::Information,
                    product::title(QStringLiteral("Opération annulée")));
        return -1;
    }
    WaitCursor wait;
    QString previousPanel;
    if (mainWindow) {
        const QString mode = list.listMode();
        if (storeScreen && mode != u"/3" && mode != u"/4" && listingHooks().storeScreen)
            listingHooks().storeScreen();
        list.clear();
        // The fourth panel's text is kept so it can be put back once the search is done.
        previousPanel = list.panel(4);
        list.setPanel(1, QStringLiteral("..."));
        list.setPanel(4, QStringLiteral("Recherche chansons des Cda..."));
    }
    int added = 0;
    list.beginBatch();
    // Only lines for which addLine returns above 0 are counted, so the result can be lower than
    // the number of names built.
    for (const QString &name : cdDatabaseTrackNames(FichierINI_Tab(path)))
        if (list.addLine(name) > 0)
            ++added;
    list.endBatch();
    if (mainWindow) {
        list.showCount();
        list.setPanel(4, previousPanel);
        if (storeScreen && listingHooks().storeScreen)
            listingHooks().storeScreen();
    }
    return added;
}

} // namespace au
