// The list of media directories as the configuration dialog and the wizard edit it before it is
// confirmed: rows of a directory and its short name, "&Ajouter..." through the folder chooser with its
// refusals, "&Retirer" with its question, the count label, and the red mark of a missing directory.
// Nothing reaches the running configuration until the caller applies `directories()`.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace au {

struct MediaDirRow {
    QString dir;   // ends with "/"
    QString label; // its short name ("" when none)
};

class MediaDirPicker {
public:
    enum class AddResult { Added, Cancelled, AlreadyListed, AlbumDirectory };

    void load(const QStringList &dirs);
    const QList<MediaDirRow> &rows() const { return m_rows; }
    QStringList directories() const;
    int count() const { return int(m_rows.size()); }
    // "<n> répertoire (s)".
    QString countText() const;
    static bool missing(const QString &dir);

    // A directory the folder chooser gave (empty: the choice was cancelled). Both it and the rows are
    // compared with a final "/", exactly. An album directory whose parent is listed (while
    // `Media_View_Path` is 1) is refused with its box.
    AddResult add(const QString &chosen);
    // "&Ajouter...": the folder chooser, starting at `startDir`, then add().
    AddResult choose(const QString &startDir = QString());
    // "&Retirer": asks, then removes the rows (0-based); false when nothing was removed.
    bool removeRows(QList<int> rows);

private:
    QList<MediaDirRow> m_rows;
};

} // namespace au
