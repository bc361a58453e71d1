/*
 * Builds the main window's tool bar from the controller's list of tool keys and keeps it in step
 * with the controller's toolBarChanged signal. rebuild() recreates every action and the volume
 * slider; refresh() only updates the enabled state, the tool tips and the external-program icon.
 * Actions are kept in m_buttons under their command key, which button() and refresh() read. Icons
 * come from the desktop theme, with a standard style icon as fallback, and each external program's
 * icon is looked up once and cached.
 */
#include "ui/toolbar.h"

#include "app/commands.h"
#include "app/princip.h"
#include "base/paths.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSlider>
#include <QStyle>

namespace au {

ToolBarView::ToolBarView(Princip *princip, QWidget *parent) : QToolBar(parent), m_princip(princip)
{
    setObjectName(QStringLiteral("TlBOutils"));
    setWindowTitle(QStringLiteral("Barre d'outils"));
    setMovable(false);
    setFloatable(false);
    // A full rebuild happens only when the key list differs from the one last built; otherwise the
    // existing actions are just refreshed.
    connect(m_princip, &Princip::toolBarChanged, this, [this] {
        if (m_builtKeys != m_princip->toolBarKeys())
            rebuild();
        else
            refresh();
    });
    rebuild();
}

QIcon ToolBarView::imageIcon(const QString &image)
{
    // Maps theme icon names to the style's standard pixmaps; these are used only when the theme
    // lacks the named icon.
    static const QHash<QString, QStyle::StandardPixmap> fallback = {
        {QStringLiteral("media-playback-start"), QStyle::SP_MediaPlay},
        {QStringLiteral("media-playback-pause"), QStyle::SP_MediaPause},
        {QStringLiteral("media-playback-stop"), QStyle::SP_MediaStop},
        {QStringLiteral("media-skip-backward"), QStyle::SP_MediaSkipBackward},
        {QStringLiteral("media-seek-backward"), QStyle::SP_MediaSeekBackward},
        {QStringLiteral("media-seek-forward"), QStyle::SP_MediaSeekForward},
        {QStringLiteral("media-skip-forward"), QStyle::SP_MediaSkipForward},
        {QStringLiteral("audio-volume-muted"), QStyle::SP_MediaVolumeMuted},
        {QStringLiteral("audio-volume-high"), QStyle::SP_MediaVolume},
        {QStringLiteral("media-eject"), QStyle::SP_BrowserStop},
        {QStringLiteral("document-open"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("folder"), QStyle::SP_DirIcon},
        {QStringLiteral("folder-open"), QStyle::SP_DirOpenIcon},
        {QStringLiteral("view-media-playlist"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("edit-clear"), QStyle::SP_DialogResetButton},
        {QStringLiteral("media-playlist-play"), QStyle::SP_MediaPlay},
        {QStringLiteral("document-save-as"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("list-add"), QStyle::SP_FileDialogNewFolder},
        {QStringLiteral("go-up"), QStyle::SP_ArrowUp},
        {QStringLiteral("go-down"), QStyle::SP_ArrowDown},
        {QStringLiteral("document-properties"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("go-previous"), QStyle::SP_ArrowBack},
        {QStringLiteral("edit-delete"), QStyle::SP_TrashIcon},
        {QStringLiteral("go-next"), QStyle::SP_ArrowForward},
        {QStringLiteral("dialog-cancel"), QStyle::SP_DialogCancelButton},
        {QStringLiteral("system-run"), QStyle::SP_ComputerIcon},
    };
    if (image.isEmpty())
        return QIcon();
    const auto it = fallback.constFind(image);
    const QIcon styleIcon = it != fallback.constEnd() ? QApplication::style()->standardIcon(*it) : QIcon();
    // fromTheme returns styleIcon when the theme has no such icon; a name absent from both gives a
    // null icon.
    return QIcon::fromTheme(image, styleIcon);
}

QIcon ToolBarView::externalIcon(const QString &program)
{
    // An empty program name shows the "not found" image.
    if (program.isEmpty())
        return imageIcon(findToolImage(tool::externalNotFound)->image);
    // One icon per program met, looked up once: the desktop names an application's icon after it.
    auto it = m_programIcons.find(program);
    if (it == m_programIcons.end())
        it = m_programIcons.insert(program,
                                   QIcon::fromTheme(baseNameOf(program),
                                                    imageIcon(findToolImage(tool::externalProgram)->image)));
    return *it;
}

QAction *ToolBarView::button(const QString &key) const
{
    // Every key that begins with the external-program prefix maps to the one external-program
    // button.
    if (key.startsWith(tool::externalProgram))
        return m_buttons.value(tool::externalProgram);
    return m_buttons.value(tool::commandKey(key));
}

void ToolBarView::rebuild()
{
    clear();
    m_buttons.clear();
    // Nulled so volumeSlider() returns nullptr when the new layout has no volume placeholder.
    m_volume = nullptr;
    m_builtKeys = m_princip->toolBarKeys();
    for (const QString &key : m_builtKeys) {
        if (tool::isSeparator(key)) {
            QAction *sep = addSeparator();
            // Separators are named after their key but not stored in m_buttons, so button() and
            // refresh() never see them.
            sep->setObjectName(key);
            continue;
        }
        if (key == tool::volumePlaceholder) {
            m_volume = new QSlider(Qt::Horizontal, this);
            m_volume->setObjectName(QStringLiteral("SliderVolume"));
            m_volume->setRange(-3000, 0);
            m_volume->setSingleStep(100);
            m_volume->setPageStep(500);
            m_volume->setFixedWidth(90);
            m_volume->setToolTip(tool::description(key));
            // The player drives the volume; until one is there the slider only shows its place.
            m_volume->setEnabled(false);
            QAction *a = addWidget(m_volume);
            a->setObjectName(key);
            // Stored under the placeholder key itself, which refresh() matches in order to skip
            // it.
            m_buttons.insert(key, a);
            continue;
        }
        QAction *a = addAction(QString());
        a->setObjectName(key);
        // A space key gives a disabled, textless action that only holds a gap.
        if (tool::isSpace(key)) {
            a->setEnabled(false);
        } else {
            const ToolImage *img = findToolImage(key);
            // A key without an image of its own falls back to the image entry under the "not in
            // tool bar" prefix.
            if (!img)
                img = findToolImage(tool::notInToolBarPrefix + key);
            if (img)
                a->setIcon(imageIcon(img->image));
            a->setText(tool::description(key));
            connect(a, &QAction::triggered, this, [this, key] {
                // The external-program button runs whichever program key the controller names at
                // the time of the click, not the one at build time.
                m_princip->runToolKey(key == tool::externalProgram ? m_princip->externalButtonKey() : key);
            });
        }
        // QHash::insert replaces: if two layout keys share a command key, only the later action is
        // kept here, returned by button() and refreshed.
        m_buttons.insert(tool::commandKey(key), a);
    }
    refresh();
}

void ToolBarView::refresh()
{
    for (auto it = m_buttons.constBegin(); it != m_buttons.constEnd(); ++it) {
        const QString &key = it.key();
        QAction *a = it.value();
        if (key == tool::volumePlaceholder || tool::isSpace(key))
            continue;
        const CommandDef *d = findCommandByToolKey(key);
        // Availability is separate from being enabled: an unavailable command keeps its tool tip
        // but gets the lower-cased pending text added, as in "Tip (pending text)".
        const bool available = d && m_princip->isAvailable(d->name);
        a->setEnabled(m_princip->toolEnabled(key == tool::externalProgram ? m_princip->externalButtonKey() : key));
        QString tip = m_princip->toolTip(key);
        if (!available)
            tip += QStringLiteral(" (") + pendingToolTip().toLower() + u')';
        a->setToolTip(tip);
        if (key == tool::externalProgram) {
            // The program is what follows the external-program prefix in the controller's key; an
            // empty rest selects the "not found" icon.
            const QString program = m_princip->externalButtonKey().mid(tool::externalProgram.size());
            a->setIcon(externalIcon(program));
        }
    }
}

void ToolBarView::contextMenuEvent(QContextMenuEvent *event)
{
    // Without customisation allowed, the bar opens no menu at all.
    if (!m_princip->toolBarCustomizable())
        return;
    QMenu menu(this);
    // The menu only emits customizeRequested; whoever listens opens the customisation dialog.
    menu.addAction(QStringLiteral("&Personnaliser la barre d'outils..."), this, &ToolBarView::customizeRequested);
    menu.exec(event->globalPos());
}

} // namespace au
