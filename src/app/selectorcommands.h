// The commands of the hierarchical selector beyond the click: the selected node (kept in a selection model
// that the window's tree shares), the double click that plays what a node lists, the pop-up menu's
// entries for a node and their work (index toggles, refresh, removal of a media directory, the batch
// rename's first steps), and the options a build of the tree reads (CD drives, playlist rights).
#pragma once
#include "selector/selectormenu.h"
#include "selector/selectormodel.h"

#include <QItemSelectionModel>
#include <QObject>
#include <QString>

#include <utility>
#include <vector>

namespace au {

class MainSession;

class SelectorCommands : public QObject {
    Q_OBJECT
public:
    explicit SelectorCommands(MainSession &session, QObject *parent = nullptr);
    ~SelectorCommands() override;

    // The settings of a build: the running configuration, the CD drives while the CD audio menu is
    // shown, and each playlist's rights for its colour.
    SelectorOptions options() const;

    // ---- The selected node ----
    QItemSelectionModel &selection() { return m_selection; }
    QModelIndex selectedNode() const;
    void select(const QModelIndex &node);
    // (text, parent text) of the selected node; with none, the root's text and an empty text.
    std::pair<QString, QString> selectedTexts() const;
    // Selects the node with that key; without a key or when it is gone, the first node with that text
    // under a parent with that text (the root for an empty parent text). False when none matched.
    bool reselect(const QString &text, const QString &parentText, const QString &key = QString());
    // After "Répertoire" (`all` false) or "Répertoires" (`all` true) filled the list: the node of the
    // current media directory, or "Tous", is selected; with no such node nothing stays selected, so the
    // tree never names a node whose files the list does not show.
    void selectListedDirectories(bool all);

    // ---- Double click ----
    // The files the node lists become the now-playing list, which starts (after the question on the list
    // in progress); a playlist's file name becomes the last played playlist and shows in the fourth panel.
    // A double click that comes while the first click's listing runs waits for its end, and is dropped
    // when the user stops that listing or selects another node.
    void doubleClicked(const QModelIndex &node);
    QString lastPlayedPlaylist() const { return m_lastPlayed; }

    // ---- Pop-up menu ----
    std::vector<SelectorMenuEntry> menuFor(const QModelIndex &node) const;
    // Runs an entry on the selected node.
    void run(SelectorMenuItem item);

    // "Affiche l'index alphabétique des artistes" (albums): the setting inverted, the branch regrouped,
    // the selected node selected again.
    void toggleIndex(bool artists);
    // "Actuali&ser l'affichage": the tree built again with every value read, the selected node kept.
    void refresh();
    // "&Supprimer le répertoire de la configuration" and "Le &répertoire configuré".
    void removeDirectory();
    // "Reno&mmer l'Artiste..." / "Reno&mmer l'Album..." and the entries of the menu "&Renommer".
    void rename(bool artist);

private:
    void runPendingDoubleClick();
    // After a change of display mode: the tree built in another mode is built again.
    void followDisplayMode();

    MainSession &m_session;
    QItemSelectionModel m_selection;
    QString m_lastPlayed;
    QPersistentModelIndex m_pendingDoubleClick;
};

} // namespace au
