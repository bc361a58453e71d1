// "Comparaison de deux playlists": a thin view over PlaylistComparison (playback/playlistsearch.h).
#pragma once
#include "playback/playlistsearch.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace au {

class PlaylistCompareDialog : public QDialog {
    Q_OBJECT
public:
    PlaylistCompareDialog(PlaylistComparison &state, QWidget *parent = nullptr);

    // The `i & 1` index keeps any int inside the two-element arrays: even numbers give the first
    // side and odd numbers the second, so -1 also gives the second side.
    QLineEdit *path(int i) const { return m_path[i & 1]; }
    QTreeWidget *list(int i) const { return m_list[i & 1]; }
    QLabel *count(int i) const { return m_count[i & 1]; }
    QLabel *progress() const { return m_progress; }
    QPushButton *chooseButton(int i) const { return m_choose[i & 1]; }
    QPushButton *exchangeButton() const { return m_exchange; }
    QPushButton *onlyChangesButton() const { return m_onlyChanges; }
    QPushButton *toListButton() const { return m_toList; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *compareButton() const { return m_compare; }
    QPushButton *closeButton() const { return m_close; }

    // Refills the lists, labels and buttons from the state.
    void refresh();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void fill(int i);
    void applyButtons();
    void sortBy(int i, int column);

    // Held by reference, so the comparison state must outlive the dialog.
    PlaylistComparison &m_state;
    QLineEdit *m_path[2];
    QPushButton *m_choose[2];
    QTreeWidget *m_list[2];
    QLabel *m_count[2];
    QLabel *m_progress;
    QPushButton *m_exchange, *m_onlyChanges, *m_toList, *m_cancel, *m_compare, *m_close;
    // Per side, the column the list is sorted by, starting at -1 for no column, and its direction;
    // sortBy reads and updates these two arrays together.
    int m_sortColumn[2] = {-1, -1};
    bool m_ascending[2] = {true, true};
};

} // namespace au
