// The tool bar of the main window: one button per key of the controller's layout, the volume slider
// standing over its placeholder, and the customisation offered from its context menu.
#pragma once
#include <QHash>
#include <QIcon>
#include <QToolBar>

class QSlider;

namespace au {

class Princip;

class ToolBarView : public QToolBar {
    Q_OBJECT
public:
    ToolBarView(Princip *princip, QWidget *parent = nullptr);

    // The button of a key ("ProgramExternal|..." finds the external-program button); nullptr when absent.
    QAction *button(const QString &key) const;
    QSlider *volumeSlider() const { return m_volume; }

    // Icon of an image of the tool-bar table (theme icon, else the style's own).
    static QIcon imageIcon(const QString &image);

    // Builds the buttons again from the controller's layout.
    void rebuild();
    // Enabling and tool tips from the controller, without rebuilding.
    void refresh();

Q_SIGNALS:
    void customizeRequested();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QIcon externalIcon(const QString &program);

    Princip *m_princip;
    QHash<QString, QAction *> m_buttons; // by command key
    QHash<QString, QIcon> m_programIcons;
    QSlider *m_volume = nullptr;
    QStringList m_builtKeys;
};

} // namespace au
