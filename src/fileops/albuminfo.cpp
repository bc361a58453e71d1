/*
 * Holds the editable state of the album information dialog: the general key=value lines, the
 * ordered titles and the hidden "modified" line read from an album directory's INI file, or built
 * from the listed files and the directory name when no file exists yet. Title moves, key edits and
 * removals change only this state; save() writes it all at once, forcing numtracks to the title
 * count and marking a changed order with modified=True. The dialog itself comes from the asker
 * that showAlbumInfo calls with a fresh object.
 */
#include "fileops/albuminfo.h"

#include "base/err.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "base/textfile.h"
#include "config/albumname.h"
#include "config/configuration.h"
#include "config/inifile.h"
#include "config/report.h"
#include "fileops/fileops.h"
#include "platform/services.h"

#include <QFileInfo>

#include <algorithm>

namespace au {

namespace {

AlbumInfoAsker &asker()
{
    // A single asker shared by every dialog, empty until setAlbumInfoAsker fills it.
    static AlbumInfoAsker a;
    return a;
}

bool fixedKey(const QString &key)
{
    // These three keys are written for every new album file and can be neither changed nor
    // removed.
    return sameNoCase(key, u"artist") || sameNoCase(key, u"title") || sameNoCase(key, u"numtracks");
}

} // namespace

QString AlbumKeyEdit::title() { return QStringLiteral("Edition d'une clé"); }
QString AlbumKeyEdit::keyLabel() { return QStringLiteral("Clé :"); }
QString AlbumKeyEdit::valueLabel() { return QStringLiteral("Valeur :"); }

QString AlbumInfo::upCaption() { return QStringLiteral("Monte la sélection d'un enregistrement"); }
QString AlbumInfo::downCaption() { return QStringLiteral("Descend la sélection d'un enregistrement"); }
QString AlbumInfo::addCaption() { return QStringLiteral("Ajouter une clé..."); }
QString AlbumInfo::changeCaption() { return QStringLiteral("Modifier la valeur..."); }
QString AlbumInfo::removeCaption() { return QStringLiteral("Supprimer la clé"); }
QString AlbumInfo::saveCaption() { return QStringLiteral("&Enregistrer"); }
QString AlbumInfo::cancelCaption() { return QStringLiteral("Annu&ler"); }

AlbumInfo::AlbumInfo(const QString &albumDir, bool editAllowed, const QStringList &sourceFiles)
    : m_dir(withSuffix(albumDir, QStringLiteral("/"))), m_edit(editAllowed)
{
    m_ini = albumIniPath(m_dir);
    const AlbumIni ini = readAlbumIni(m_ini);
    m_new = !QFileInfo::exists(m_ini);
    if (m_new) {
        for (const QString &f : sourceFiles)
            m_titles << baseNameOf(f);
        // Artist and album come from the directory path split by the configured field separator,
        // and numtracks starts as the number of listed files.
        const AlbumPath a = parseAlbumPath(m_dir, fieldSeparator());
        m_general = {{QStringLiteral("artist"), trimBlanks(a.artist)},
                     {QStringLiteral("title"), trimBlanks(a.album)},
                     {QStringLiteral("numtracks"), QString::number(m_titles.size())}};
        return;
    }
    m_titles = albumTrackEntries(ini);
    for (const QString &line : ini.lines) {
        const IniKeyValue kv = SepareCleValeur(line);
        const QString key = trimBlanks(kv.key);
        // Track lines are skipped because the titles were already taken from them in order.
        if (isAlbumTrackKey(key, ini.numTracks))
            continue;
        const AlbumKey k{key, trimBlanks(kv.value)};
        if (sameNoCase(key, u"modified")) {
            // Not shown; "True" lets the titles move.
            m_hidden << k;
            if (sameNoCase(k.value, u"True"))
                m_modifiedLine = true;
            continue;
        }
        m_general << k;
    }
}

QString AlbumInfo::caption() const
{
    return QStringLiteral("Info album") + (m_new ? QStringLiteral(" (Nouveau)") : QString());
}

bool AlbumInfo::movesEnabled() const
{
    // Moves need edit rights plus one of: a new file, a file already marked modified=True, or the
    // configuration flag that allows reordering.
    return m_edit && (m_new || m_modifiedLine || config().flag(u"SafePathAlbum_FileINI_ChangeList"));
}

bool AlbumInfo::changeEnabled(int row) const
{
    return row >= 0 && row < m_general.size() && !fixedKey(m_general.at(row).key);
}

QList<int> AlbumInfo::moveUp(QList<int> rows)
{
    if (!movesEnabled())
        return rows;
    std::sort(rows.begin(), rows.end());
    // Ascending order lets each title swap upward before the one below it follows; when the top
    // row is already 0 the whole selection stays. Rows {2,3} swap 2 with 1, then 3 with 2, and
    // come back as {1,2}.
    if (rows.isEmpty() || rows.first() <= 0)
        return rows;
    for (int &r : rows) {
        m_titles.swapItemsAt(r, r - 1);
        --r;
    }
    m_moved = true;
    return rows;
}

QList<int> AlbumInfo::moveDown(QList<int> rows)
{
    if (!movesEnabled())
        return rows;
    // Descending order moves the highest title first. Rows {1,2} over four titles swap 2 with 3,
    // then 1 with 2, and return sorted as {2,3}; nothing moves when the highest row is already
    // last.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    if (rows.isEmpty() || rows.first() >= m_titles.size() - 1 || rows.last() < 0)
        return rows;
    for (int &r : rows) {
        m_titles.swapItemsAt(r, r + 1);
        ++r;
    }
    m_moved = true;
    std::sort(rows.begin(), rows.end());
    return rows;
}

AlbumKeyEdit AlbumInfo::changeEditor(int row) const
{
    AlbumKeyEdit e;
    if (row < 0 || row >= m_general.size())
        return e;
    e.key = m_general.at(row).key;
    e.value = m_general.at(row).value;
    // A row out of range leaves the key empty, so the editor opens in add mode.
    e.changeMode = !e.key.isEmpty();
    return e;
}

bool AlbumInfo::applyEditor(const AlbumKeyEdit &edit, int row)
{
    if (edit.changeMode) {
        // In change mode the editor closes even for a row out of range, with nothing changed.
        if (row >= 0 && row < m_general.size())
            m_general[row].value = edit.value;
        return true;
    }
    const QString key = trimBlanks(edit.key);
    // A key holding "=" would be read back as another key.
    if (key.isEmpty() || key.contains(u'='))
        return false;
    for (const AlbumKey &k : std::as_const(m_general))
        if (sameNoCase(k.key, key))
            return false;
    // A key that names a track or the hidden order mark would be read as one: refused the same way.
    if (isAlbumTrackKey(key, int(m_titles.size())) || sameNoCase(key, u"modified"))
        return false;
    m_general << AlbumKey{key, edit.value};
    return true;
}

void AlbumInfo::removeKey(int row)
{
    if (changeEnabled(row))
        m_general.removeAt(row);
}

bool AlbumInfo::save()
{
    if (!m_edit)
        return false;
    if (m_new && config().flag(u"MsgBox_Recall_NewPathAlbumINI"))
        showBox(QStringLiteral("Pour votre information, le fichier suivant va être créé. Il est conseillé de ne pas le "
                               "modifier :\n")
                    + m_ini,
                Box::OkOnly | Box::Information, product::title(QStringLiteral("Création d'un fichier")));
    QList<AlbumKey> general = m_general;
    // The count follows the titles, and an order the user changed is marked so that it may change again.
    for (AlbumKey &k : general)
        if (sameNoCase(k.key, u"numtracks"))
            k.value = QString::number(m_titles.size());
    QList<AlbumKey> hidden = m_hidden;
    // Once titles were moved, the kept hidden lines give way to a single modified=True, which
    // later lets movesEnabled allow moves on this file.
    if (m_moved) {
        hidden.clear();
        hidden << AlbumKey{QStringLiteral("modified"), QStringLiteral("True")};
    }
    int error = 0;
    // A failed write is raised and reported, and the method still returns true, so the dialog
    // closes either way.
    if (!writeFileAtomic(m_ini, albumIniBytes(general + hidden, m_titles), &error)) {
        raiseError(error);
        reportError(QStringLiteral("BtnEnregistrer_Click"), QStringLiteral("Fichier '") + m_ini + u'\'');
    }
    return true;
}

bool AlbumInfo::cancel()
{
    if (!m_new)
        return true;
    // Only a new album file asks before closing; No is the default button, and answering No keeps
    // the dialog open.
    return showBox(QStringLiteral("Désirez-vous réellement annuler cet ordre de lecture dans ce répertoire ?"),
                   Box::YesNo | Box::Question | Box::DefaultButton2,
                   product::title(QStringLiteral("Création d'un répertoire album")))
        == Answer::Yes;
}

void setAlbumInfoAsker(AlbumInfoAsker a) { asker() = std::move(a); }

void showAlbumInfo(const QString &albumDir, bool editAllowed, const QStringList &sourceFiles)
{
    if (!asker())
        return;
    // The dialog state lives only for the duration of the asker call.
    AlbumInfo info(albumDir, editAllowed, sourceFiles);
    asker()(info);
}

} // namespace au
