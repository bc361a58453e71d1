// The dialog "Info album" without its widgets: the general keys and the titles of an album directory's
// album file (or, for a new one, the titles of the listed files), the moves of titles, the key and value
// editor "Edition d'une clé", and "&Enregistrer" / "Annu&ler".
#pragma once
#include "fileops/albumfile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace au {

// "Edition d'une clé": opened with a key (change mode, the key box disabled and the focus in the value
// box) or without one (add mode, the focus in the key box).
struct AlbumKeyEdit {
    QString key;
    QString value;
    bool changeMode = false;
    bool keyEnabled() const { return !changeMode; }
    bool focusOnValue() const { return changeMode; }
    static QString title();       // "Edition d'une clé"
    static QString keyLabel();    // "Clé :"
    static QString valueLabel();  // "Valeur :"
};

class AlbumInfo {
public:
    // `albumDir` ends with "/"; `sourceFiles` are the media list's files (titles of a new album file).
    AlbumInfo(const QString &albumDir, bool editAllowed, const QStringList &sourceFiles);

    static QString upCaption();      // "Monte la sélection d'un enregistrement"
    static QString downCaption();    // "Descend la sélection d'un enregistrement"
    static QString addCaption();     // "Ajouter une clé..."
    static QString changeCaption();  // "Modifier la valeur..."
    static QString removeCaption();  // "Supprimer la clé"
    static QString saveCaption();    // "&Enregistrer"
    static QString cancelCaption();  // "Annu&ler"

    QString caption() const;         // "Info album", with " (Nouveau)" for a new album file
    QString iniPath() const { return m_ini; }
    bool isNew() const { return m_new; }
    const QList<AlbumKey> &general() const { return m_general; }
    const QStringList &titles() const { return m_titles; }

    bool movesEnabled() const;
    bool saveEnabled() const { return m_edit; }
    bool addEnabled() const { return m_edit; }
    // "Modifier la valeur..." and "Supprimer la clé": not for "artist", "title" or "numtracks".
    bool changeEnabled(int generalRow) const;
    bool removeEnabled(int generalRow) const { return changeEnabled(generalRow); }

    // Moves the selected titles (rows from 0) one place; returns the rows they now hold.
    QList<int> moveUp(QList<int> rows);
    QList<int> moveDown(QList<int> rows);

    AlbumKeyEdit addEditor() const { return {}; }
    AlbumKeyEdit changeEditor(int generalRow) const;
    // "O&K" of the editor: true when it closes. In change mode the value goes into `generalRow`; in add
    // mode the line is added when the key is not empty and no general line has it (without case).
    bool applyEditor(const AlbumKeyEdit &edit, int generalRow);
    void removeKey(int generalRow);

    // "&Enregistrer": true when the dialog closes (the file written, or the write reported).
    bool save();
    // "Annu&ler": true when the dialog closes.
    bool cancel();

private:
    QString m_dir, m_ini;
    bool m_edit = false, m_new = false, m_modifiedLine = false, m_moved = false;
    QList<AlbumKey> m_general;
    QList<AlbumKey> m_hidden; // the "modified" line, kept as it was
    QStringList m_titles;
};

using AlbumInfoAsker = std::function<void(AlbumInfo &)>;
void setAlbumInfoAsker(AlbumInfoAsker asker);
// Opens the dialog for `albumDir` (modal). Without an asker nothing is shown.
void showAlbumInfo(const QString &albumDir, bool editAllowed, const QStringList &sourceFiles);

} // namespace au
