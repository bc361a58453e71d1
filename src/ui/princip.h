// The main window: menus and tool bar drawn from the command table, the selector and the media file list
// side by side in a splitter, the player area, and the five panels of the status bar. Its state, rules
// and commands live in the `Princip` controller; this class only draws them and forwards the user.
// The window draws the session's media file list; the status bar shows the list's panel texts.
#pragma once
#include "app/mainsession.h"
#include "app/princip.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QRect>

class QLabel;
class QMenu;
class QSplitter;

namespace au {

// Where a window whose frame would cover `frame` is placed among the free areas of the screens: where
// it is while the top edge of its frame (title bar, then the menus) lies on one of them with enough of
// its width to be caught; otherwise on the nearest area, whole when its size allows, its top-left corner
// first when it does not. The frame's top-left corner is returned; no screen leaves it as it is.
QPoint placeOnScreens(const QRect &frame, const QList<QRect> &screens);

// The inside of the main window on a first start, when no place was ever saved: four fifths of the
// screen's free area `area`, at most 1400 x 900 pixels and never under the window's minimum size,
// centred in the area.
QRect firstStartPlace(const QRect &area);

class MediaList;
class MediaListView;
class ToolBarView;

class PrincipWindow : public QMainWindow, public PrincipView, public SessionWindow {
    Q_OBJECT
public:
    explicit PrincipWindow(MainSession &session, QWidget *parent = nullptr);
    ~PrincipWindow() override;

    MainSession &session() const { return m_session; }
    Princip *controller() const { return m_princip; }

    // Panels 1..5 of the status bar; other indexes do nothing.
    void setStatusPanel(int index, const QString &text);
    QString statusPanel(int index) const;

    // Empty containers that the selector, the album picture, the list and the player fill later.
    QWidget *selectorArea() const { return m_selectorArea; }
    QWidget *pictureArea() const { return m_pictureArea; }
    QWidget *listArea() const { return m_listArea; }
    QWidget *playerArea() const { return m_playerArea; }
    QSplitter *splitter() const { return m_splitter; }
    ToolBarView *toolBar() const { return m_toolBar; }
    // The media file list (`LV_FM`) and its view in the list area.
    MediaList *mediaList() const { return m_list; }
    MediaListView *mediaListView() const { return m_listView; }

    // The action of a menu entry or a menu, by its `MN` name (nullptr when unknown).
    QAction *action(const QString &name) const { return m_actions.value(name); }

    // The layout step of start-up (and of an import): geometry from the settings (twips), checked
    // against the screen, the splitter and the selector's width. See SessionWindow below.

    // Re-reads every rule onto the actions (the controller asks it whenever its state changes).
    void refreshActions();

    // PrincipView
    int heightTwips() const override;
    int frameHeightTwips() const override;
    void setRolledHeight(int twips, bool rolled) override;
    void customizeToolBar() override;

    // SessionWindow
    std::optional<int> liveWindowState() const override;
    std::optional<double> liveSelectorWidth() const override;
    void captureGeometry() override;
    std::optional<qint32> playerPanelColour() const override;
    std::optional<std::array<qint32, 4>> listColours() const override;
    void applyWindowState(int state) override;
    void applySelectorWidth(double twips) override;
    void applyLayout() override;
    void refresh() override;
    std::optional<SaveNowChoice> askSaveNow() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void addEntries(QMenu *menu, const QString &menuName);
    void refreshMenu(const QString &menuName);
    void applyState(const QString &name, const CommandState &state);
    void buildCentral();
    void buildStatusBar();
    void buildList();
    void rememberGeometry(bool evenHidden = false);
    // The point the saved position counts from, and the frame around the inside as shown now.
    static QPoint positionOrigin();
    QMargins frameMargins() const;
    void placeSplitter();

    MainSession &m_session;
    Princip *m_princip = nullptr;
    QHash<QString, QAction *> m_actions;
    ToolBarView *m_toolBar = nullptr;
    QWidget *m_playerArea = nullptr;
    QWidget *m_selectorArea = nullptr;
    QWidget *m_pictureArea = nullptr;
    QWidget *m_listArea = nullptr;
    QSplitter *m_splitter = nullptr;
    QLabel *m_panels[5] = {};
    MediaList *m_list = nullptr;
    MediaListView *m_listView = nullptr;
    bool m_layoutApplied = false;
    int m_pendingTreeWidth = 0; // pixels
};

} // namespace au
