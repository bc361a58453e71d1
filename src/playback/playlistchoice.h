// The dialog "Additionner la sélection dans une playlist existante" without its widgets: the changeable
// playlists by name, the name field a click fills, the save button a click enables, the double click
// that saves at once. The window installs the real dialog through setPlaylistChoiceAsker(); without one
// (the terminal program, tests that install nothing) nothing is chosen.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace au {

class PlaylistChoice {
public:
    // `names` are shown sorted without regard to case.
    explicit PlaylistChoice(QStringList names);

    static QString title();     // "Additionner la sélection dans une playlist existante"
    static QString hint();      // the label that says what to do
    static QString nameLabel(); // "Nom de la playlist:"
    static QString saveCaption();
    static QString cancelCaption();

    const QStringList &names() const { return m_names; }
    // The name field and the state of "&Enregistrer".
    QString name() const { return m_name; }
    bool saveEnabled() const { return !m_name.isEmpty(); }

    // A click on a line of the list (out of range: nothing).
    void click(int row);
    // A double click: the line is taken and saved; true when the dialog closes with it.
    bool doubleClick(int row);
    // "&Enregistrer": true when a playlist was clicked (the dialog then closes with it).
    bool save();
    // The chosen name once saved; empty when cancelled or closed.
    QString chosen() const { return m_chosen; }

private:
    QStringList m_names;
    QString m_name;
    QString m_chosen;
};

using PlaylistChoiceAsker = std::function<void(PlaylistChoice &)>;
void setPlaylistChoiceAsker(PlaylistChoiceAsker asker);
// Shows the dialog over `names`; the chosen name, or an empty text.
QString askPlaylistChoice(const QStringList &names);

} // namespace au
