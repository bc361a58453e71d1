/*
 * Holds the state of the playlist choice dialog so that a window can drive it through the
 * installed asker. A click copies a name into the field, a save moves that name to the chosen
 * value, and askPlaylistChoice returns the chosen value once the asker returns.
 */
#include "playback/playlistchoice.h"

#include "base/text.h"

namespace au {

namespace {
PlaylistChoiceAsker &asker()
{
    // One asker serves the whole program. It stays empty until setPlaylistChoiceAsker installs
    // one, and while it is empty askPlaylistChoice returns an empty name.
    static PlaylistChoiceAsker a;
    return a;
}
} // namespace

PlaylistChoice::PlaylistChoice(QStringList names) : m_names(std::move(names)) { sortNoCase(m_names); }

QString PlaylistChoice::title() { return QStringLiteral("Additionner la sélection dans une playlist existante"); }

QString PlaylistChoice::hint()
{
    return QStringLiteral("Cliquer sur la playlist voulue dans la liste de gauche, puis cliquer sur \"Enregistrer\".");
}

QString PlaylistChoice::nameLabel() { return QStringLiteral("Nom de la playlist:"); }
QString PlaylistChoice::saveCaption() { return QStringLiteral("&Enregistrer"); }
QString PlaylistChoice::cancelCaption() { return QStringLiteral("Annu&ler"); }

void PlaylistChoice::click(int row)
{
    if (row >= 0 && row < m_names.size())
        m_name = m_names[row];
}

bool PlaylistChoice::doubleClick(int row)
{
    click(row);
    return save();
}

bool PlaylistChoice::save()
{
    if (!saveEnabled())
        return false;
    // Only a save fills m_chosen. A click alone leaves the result empty, so a dialog closed
    // without saving returns an empty name.
    m_chosen = m_name;
    return true;
}

void setPlaylistChoiceAsker(PlaylistChoiceAsker a) { asker() = std::move(a); }

QString askPlaylistChoice(const QStringList &names)
{
    if (!asker())
        return {};
    PlaylistChoice choice(names);
    asker()(choice);
    return choice.chosen();
}

} // namespace au
