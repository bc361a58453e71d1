/*
 * Shows a MediaList through a stack that holds a QTreeView for the details view and a QListView
 * for the list and icon views. Both views share the model and its selection model. A MarkDelegate
 * on each view takes line colours from the configuration at paint time and marks the in-progress
 * row. In the details view it also draws the colour bars. One event filter on both views and their
 * viewports sends keys and mouse releases to the model, turns context-menu events into
 * popupMenuRequested, takes local-file drops and sets the bars up on the first show. Column widths
 * pass between the model in twips and the header in pixels; m_applying stops the view's own
 * resizes from being written back.
 */
#include "ui/medialistview.h"

#include "config/colours.h"
#include "config/configuration.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QHeaderView>
#include <QPainter>
#include <QKeyEvent>
#include <QListView>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include <cmath>

namespace au {

namespace {
// QIcon::fromTheme falls back to the given style icon when the desktop theme has no icon of that
// name, so each slot is filled either way.
QList<QIcon> categoryIcons(QStyle *style)
{
    // Index 0 unused; 1 unknown, 2 audio, 3 video, 4 CD track, 5 picture, 6 playlist, 7 INI, 8 other.
    return {QIcon(),
            style->standardIcon(QStyle::SP_FileIcon),
            QIcon::fromTheme(QStringLiteral("audio-x-generic"), style->standardIcon(QStyle::SP_MediaVolume)),
            QIcon::fromTheme(QStringLiteral("video-x-generic"), style->standardIcon(QStyle::SP_MediaPlay)),
            QIcon::fromTheme(QStringLiteral("media-optical-audio"), style->standardIcon(QStyle::SP_DriveCDIcon)),
            QIcon::fromTheme(QStringLiteral("image-x-generic"), style->standardIcon(QStyle::SP_FileIcon)),
            QIcon::fromTheme(QStringLiteral("audio-x-mpegurl"), style->standardIcon(QStyle::SP_FileDialogListView)),
            QIcon::fromTheme(QStringLiteral("text-x-generic"), style->standardIcon(QStyle::SP_FileDialogDetailedView)),
            style->standardIcon(QStyle::SP_FileIcon)};
}

// Relative luminance and contrast ratio of two colours, as the accessibility guidelines define them.
double luminance(const QColor &c)
{
    // Linearises an 8-bit channel. For example, 128 gives x = 0.502, then ((0.502 + 0.055) /
    // 1.055)^2.4 ≈ 0.216.
    auto channel = [](int v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    // White gives 1.0 and black 0.0; green weighs most.
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(double a, double b)
{
    // The lighter value goes on top so the ratio is never below 1. White against black gives 1.05
    // / 0.05 = 21.
    if (a < b)
        std::swap(a, b);
    return (a + 0.05) / (b + 0.05);
}

// The mean colour of the opaque part of a picture.
QColor inkOf(const QImage &image)
{
    // The conversion lets every scan line be read as QRgb words whatever the source format is.
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    double r = 0, g = 0, b = 0, weight = 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Each pixel counts by its alpha, so transparent pixels add nothing and
            // half-transparent ones add half.
            const double a = qAlpha(line[x]) / 255.0;
            r += qRed(line[x]) * a;
            g += qGreen(line[x]) * a;
            b += qBlue(line[x]) * a;
            weight += a;
        }
    }
    // An empty or fully transparent image gives an invalid colour, which visibleOn leaves as it
    // is.
    if (weight <= 0)
        return QColor();
    return QColor(int(r / weight), int(g / weight), int(b / weight));
}

// An icon whose ink is too close to the list's background is drawn on a small plate of the opposite
// lightness, so every category stays recognisable on dark or light lists alike.
QIcon visibleOn(const QIcon &icon, const QColor &background)
{
    // A null icon, or a list without a valid background colour, is returned unchanged.
    if (icon.isNull() || !background.isValid())
        return icon;
    const double back = luminance(background);
    QIcon out;
    // Builds the 16 and 32 pixel versions, the two icon sizes applyView uses.
    for (int size : {16, 32}) {
        const QPixmap pixmap = icon.pixmap(size);
        const QColor ink = inkOf(pixmap.toImage());
        // Enough contrast keeps the pixmap as it is. For example, ink of luminance 0.05 on a
        // background of 0.02 gives 0.10 / 0.07 ≈ 1.43, below 2.5, so it gets a plate.
        if (!ink.isValid() || contrast(luminance(ink), back) >= 2.5) {
            out.addPixmap(pixmap);
            continue;
        }
        QPixmap plate(pixmap.size());
        // The plate has the same pixel size and device pixel ratio as the icon, so it is drawn at
        // the same logical size.
        plate.setDevicePixelRatio(pixmap.devicePixelRatio());
        plate.fill(Qt::transparent);
        QPainter p(&plate);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // A background with luminance below 0.18 counts as dark and gets a light plate; any other
        // gets a dark one.
        p.setBrush(back < 0.18 ? QColor(236, 236, 236) : QColor(48, 48, 48));
        // The painter works in logical units on a pixmap with a device pixel ratio. The corner
        // radius is a sixth of each side.
        const QSizeF logical = QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
        p.drawRoundedRect(QRectF(QPointF(0, 0), logical), logical.width() / 6, logical.height() / 6);
        p.drawPixmap(0, 0, pixmap);
        p.end();
        out.addPixmap(plate);
    }
    return out;
}
// Draws the marked line in bold in the in-progress colour; other lines as the model says.
// The text colour of a line is taken from the settings when it is drawn (the list text colour, or the
// missing-file or CD-track colour), so colours applied to the window reach every line at once; the
// alternating bars of the common settings are drawn behind the lines of the detail view.
class MarkDelegate : public QStyledItemDelegate {
public:
    // `marked` is bound by reference to the view's m_marked, so a new mark shows without replacing
    // the delegate. `bars` is null for the list view, which has no bars.
    MarkDelegate(const QPersistentModelIndex &marked, const std::vector<qint32> *bars, const MediaList *list,
                 QObject *parent)
        : QStyledItemDelegate(parent), m_marked(marked), m_bars(bars), m_list(list)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        // Hot tracking: the line under the mouse in a light shade of the selection colour.
        if (m_list->hotTracking() && (o.state & QStyle::State_MouseOver) && !(o.state & QStyle::State_Selected)) {
            QColor hover = o.palette.color(QPalette::Highlight);
            // Alpha 50 out of 255 leaves about a fifth of the selection colour.
            hover.setAlpha(50);
            painter->fillRect(o.rect, hover);
        }
        QStyledItemDelegate::paint(painter, o, index);
        // Each cell gets a bottom and a right edge in the Midlight colour, which together make a
        // grid.
        if (m_list->gridLines()) {
            painter->save();
            painter->setPen(o.palette.color(QPalette::Midlight));
            painter->drawLine(o.rect.bottomLeft(), o.rect.bottomRight());
            painter->drawLine(o.rect.topRight(), o.rect.bottomRight());
            painter->restore();
        }
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // An existing file takes the list text colour. A missing file ending in ".cda" takes the
        // CD-track colour, and any other missing file takes the missing-file colour. An existing
        // ".cda" file therefore takes the plain list colour.
        const bool exists = index.data(MediaList::ExistsRole).toBool();
        const QString path = index.data(MediaList::PathRole).toString();
        const char16_t *name = exists ? u"LV_ColorF"
                               : path.endsWith(QStringLiteral(".cda"), Qt::CaseInsensitive) ? u"FileFM_Cda_ColorF"
                                                                                             : u"FileFM_NotExist_ColorF";
        const QColor text = listColour(quint32(config().number(name)));
        // When the setting gives no valid colour, the palette's own text colour stays.
        if (text.isValid())
            option->palette.setColor(QPalette::Text, text);
        if (m_bars && !m_bars->empty()) {
            // Bars cycle by row. With a period of 3 colours, row 7 takes entry 7 % 3 = 1.
            const QColor bar = listColour(quint32((*m_bars)[size_t(index.row()) % m_bars->size()]));
            if (bar.isValid())
                option->backgroundBrush = bar;
        }
        // The mark is applied last, so its colour overrides the one chosen above. It compares rows
        // only, so every column of the marked line is marked.
        if (!m_marked.isValid() || index.row() != m_marked.row())
            return;
        markInProgress(option);
    }

public:
    // Public so that lineStyle can reach the protected initStyleOption.
    void styleOf(QStyleOptionViewItem *option, const QModelIndex &index) const { initStyleOption(option, index); }

private:
    const QPersistentModelIndex &m_marked;
    const std::vector<qint32> *m_bars;
    const MediaList *m_list;
};

// The local files of a drop, in order; anything that is not a local file is left out.
QStringList localFiles(const QMimeData *data)
{
    // Null data or data without URLs gives an empty list, which the filter takes as "not our
    // drop".
    QStringList out;
    if (!data || !data->hasUrls())
        return out;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            out << url.toLocalFile();
    return out;
}
} // namespace

void markInProgress(QStyleOptionViewItem *option)
{
    // Bold is always applied; the colour only when the setting gives a valid one.
    option->font.setBold(true);
    const QColor c = listColour(quint32(config().number(u"FileFM_InProgress_ColorF")));
    if (c.isValid())
        option->palette.setColor(QPalette::Text, c);
}

// m_details and m_list are made without a parent and are reparented when added to the stack.
MediaListView::MediaListView(MediaList *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_stack(new QStackedWidget(this)), m_details(new QTreeView),
      m_list(new QListView)
{
    setObjectName(QStringLiteral("LV_FM"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    m_stack->addWidget(m_details);
    m_stack->addWidget(m_list);

    m_details->setRootIsDecorated(false);
    m_details->setUniformRowHeights(true);
    m_details->setAllColumnsShowFocus(true);
    m_details->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_details->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_details->header()->setStretchLastSection(false);
    m_details->setModel(model);
    // The shared selection model keeps the selection when the view is switched between details and
    // list.
    m_details->setSelectionModel(model->selection());
    m_list->setModel(model);
    m_list->setSelectionModel(model->selection());
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Each name takes the width it needs; long lists are laid out in batches so the window stays alive.
    m_list->setUniformItemSizes(false);
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(500);
    m_list->setTextElideMode(Qt::ElideNone);


    // The model measures text in twips with the details view's font. For example, a 100-pixel text
    // gives 1500.
    model->setTextMeasure([this](const QString &t) { return pixelsToTwips(m_details->fontMetrics().horizontalAdvance(t)); });

    // Both the views and their viewports are filtered. Keys arrive at the views, while mouse,
    // context-menu and drop events arrive at the viewports.
    for (QWidget *w : {static_cast<QWidget *>(m_details), m_details->viewport(), static_cast<QWidget *>(m_list),
                       m_list->viewport()})
        w->installEventFilter(this);
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(m_details), static_cast<QAbstractItemView *>(m_list)}) {
        // Only the details view gets the bars. Each delegate is owned by its item view.
        v->setItemDelegate(new MarkDelegate(m_marked, v == m_details ? &m_bars : nullptr, model, v));
        // Drops are taken by this view's filter; the item views themselves move nothing.
        v->setDragDropMode(QAbstractItemView::NoDragDrop);
        v->viewport()->setAcceptDrops(true);
        // The hover state reaches the delegate only with the viewport's hover events.
        v->viewport()->setAttribute(Qt::WA_Hover);
    }
    connect(model, &MediaList::viewOptionsChanged, this, [this] {
        m_details->viewport()->update();
        m_list->viewport()->update();
    });

    connect(model, &MediaList::columnsChanged, this, &MediaListView::applyColumns);
    connect(model, &MediaList::viewChanged, this, &MediaListView::applyView);
    // A click on a header sorts the list by that column.
    m_details->header()->setSectionsClickable(true);
    // Sorting is left to the model, which receives the column number.
    connect(m_details->header(), &QHeaderView::sectionClicked, m_model, &MediaList::sortByColumn);
    connect(m_details->header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // While the view sets widths itself, m_applying is on, so only widths dragged by the user
        // reach the model, in twips.
        if (!m_applying)
            m_model->noteColumnWidth(section, pixelsToTwips(size));
    });
    connect(m_details, &QAbstractItemView::clicked, model, &MediaList::click);
    connect(m_list, &QAbstractItemView::clicked, model, &MediaList::click);
    // Reads the buttons and keys held when the signal arrives. For example, a left click with Ctrl
    // and Shift gives button 1 and modifiers 3.
    const auto doubleClicked = [this] {
        const Qt::MouseButtons b = QGuiApplication::mouseButtons();
        const Qt::KeyboardModifiers k = QGuiApplication::keyboardModifiers();
        Q_EMIT lineDoubleClicked((b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0),
                                 (k & Qt::ShiftModifier ? 1 : 0) | (k & Qt::ControlModifier ? 2 : 0)
                                     | (k & Qt::AltModifier ? 4 : 0));
    };
    connect(m_details, &QAbstractItemView::doubleClicked, this, doubleClicked);
    connect(m_list, &QAbstractItemView::doubleClicked, this, doubleClicked);
    // Columns first, since applyColumns also applies the colours, then the view mode.
    applyColumns();
    applyView();
}

MediaListView *MediaListView::install(QWidget *listArea, MediaList *model)
{
    auto *view = new MediaListView(model, listArea);
    // Reuses the list area's layout, or makes a vertical one without margins when it has none.
    QLayout *layout = listArea->layout();
    if (!layout) {
        layout = new QVBoxLayout(listArea);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(view);
    return view;
}

void MediaListView::applyColours()
{
    // The lines carry their own text colour; the list's background and plain text come from the profile.
    QPalette p = palette();
    const QColor back = listColour(quint32(config().number(u"LV_ColorB")));
    const QColor text = listColour(quint32(config().number(u"LV_ColorF")));
    // A colour setting that gives no valid colour keeps the style's colour for that role.
    if (back.isValid())
        p.setColor(QPalette::Base, back);
    if (text.isValid())
        p.setColor(QPalette::Text, text);
    m_details->setPalette(p);
    m_list->setPalette(p);
    // The 3D appearance: a sunken frame, else a flat one (always thin with the bars' thin border).
    for (QFrame *f : {static_cast<QFrame *>(m_details), static_cast<QFrame *>(m_list)}) {
        // A flat box whenever the bars ask for a thin border or All3D is off; otherwise a sunken
        // panel.
        if (m_thinBorder || !config().flag(u"All3D"))
            f->setFrameStyle(QFrame::Box | QFrame::Plain);
        else
            f->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        f->setLineWidth(1);
    }
    // Icons are checked against the background actually shown, which is the style's base colour
    // when no colour is set.
    const QColor shown = p.color(QPalette::Base);
    QList<QIcon> icons = categoryIcons(style());
    for (QIcon &icon : icons)
        icon = visibleOn(icon, shown);
    m_model->setCategoryIcons(icons);
    m_details->viewport()->update();
    m_list->viewport()->update();
}

void MediaListView::setMarkedRow(int row)
{
    const QPersistentModelIndex before = m_marked;
    // Any row outside 0..count-1, including -1, clears the mark. A persistent index follows its
    // line when lines move and becomes invalid if the line is removed.
    m_marked = row >= 0 && row < m_model->count() ? QPersistentModelIndex(m_model->index(row, 0)) : QPersistentModelIndex();
    // Every cell of both the old and the new line is repainted in both views, so the old line
    // loses its mark and the new one gets it.
    for (const QPersistentModelIndex &i : {before, m_marked}) {
        if (!i.isValid())
            continue;
        const QModelIndex last = m_model->index(i.row(), m_model->columnCount() - 1);
        for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(m_details), static_cast<QAbstractItemView *>(m_list)})
            for (int c = 0; c <= last.column(); ++c)
                v->update(m_model->index(i.row(), c));
    }
}

QStyleOptionViewItem MediaListView::lineStyle(int row) const
{
    QStyleOptionViewItem option;
    // Starts from the details view's palette and font, so the result matches what that view draws.
    option.initFrom(m_details);
    // If the delegate has been replaced, the plain option is returned without line colours or
    // mark.
    if (auto *d = dynamic_cast<MarkDelegate *>(m_details->itemDelegate()))
        d->styleOf(&option, m_model->index(row, 0));
    return option;
}

int MediaListView::markedRow() const { return m_marked.isValid() ? m_marked.row() : -1; }

void MediaListView::applyColumns()
{
    applyColours();
    m_applying = true;
    const QList<ColumnDef> &cols = m_model->columns();
    // The header is hidden in compact mode.
    m_details->header()->setVisible(!m_model->isCompact());
    for (int i = 0; i < cols.size(); ++i) {
        // Rounds twips to pixels. For example, 1500 twips gives (1500 + 7) / 15 = 100 px, while 7
        // twips gives 0, which hides the column.
        const int px = twipsToPixels(cols[i].width);
        m_details->setColumnHidden(i, px == 0);
        if (px > 0)
            m_details->setColumnWidth(i, px);
    }
    m_applying = false;
}

void MediaListView::applyView()
{
    switch (m_model->view()) {
    case MediaList::View::Details:
        m_stack->setCurrentWidget(m_details);
        break;
    case MediaList::View::List:
        // The list mode runs top to bottom and wraps into columns with 16 px icons. The two icon
        // modes differ only in icon size.
        m_list->setViewMode(QListView::ListMode);
        m_list->setFlow(QListView::TopToBottom);
        m_list->setWrapping(true);
        m_list->setWordWrap(false);
        m_list->setIconSize(QSize(16, 16));
        m_stack->setCurrentWidget(m_list);
        break;
    case MediaList::View::LargeIcons:
        m_list->setViewMode(QListView::IconMode);
        m_list->setWordWrap(true);
        m_list->setIconSize(QSize(32, 32));
        m_stack->setCurrentWidget(m_list);
        break;
    case MediaList::View::SmallIcons:
        m_list->setViewMode(QListView::IconMode);
        m_list->setWordWrap(true);
        m_list->setIconSize(QSize(16, 16));
        m_stack->setCurrentWidget(m_list);
        break;
    }
}

void MediaListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The model always learns the details viewport width in twips, whichever view is shown.
    m_model->setListWidth(pixelsToTwips(m_details->viewport()->width()));
    // In compact mode the first column fills the viewport. m_applying keeps that width out of the
    // model's noted widths.
    if (m_model->isCompact() && !m_model->columns().isEmpty()) {
        m_applying = true;
        m_details->setColumnWidth(0, m_details->viewport()->width());
        m_applying = false;
    }
}

// The bars are set up once, when the list is first shown (the main window is made before the common
// settings are read): a change on the configuration page counts from the next start.
void MediaListView::setUpColourBars()
{
    // Set first so the setup runs only once, even when the bars are off.
    m_barsSetUp = true;
    const ColourBars bars = currentColourBars();
    // With bars off, m_bars stays empty and the earlier colours and frame stay as they are.
    if (!bars.enabled)
        return;
    // One period of bars is lines1 + lines2 rows, after boundBarLines limits each count.
    const int a = boundBarLines(bars.lines1), b = boundBarLines(bars.lines2);
    m_bars = barColoursOfRows(bars, a + b);
    if (bars.flatHeader)
        m_details->header()->setStyleSheet(
            QStringLiteral("QHeaderView::section { border: none; border-right: 1px solid palette(mid); padding: 2px 4px; }"));
    m_thinBorder = bars.thinBorder;
    applyColours();
}

bool MediaListView::eventFilter(QObject *watched, QEvent *event)
{
    // The first Show of either view sets the bars up, before the event is handled further.
    if (event->type() == QEvent::Show && !m_barsSetUp && (watched == m_details || watched == m_list))
        setUpColourBars();
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *k = static_cast<QKeyEvent *>(event);
        if (watched == m_details || watched == m_list)
            m_model->keyEvent(k->key(), event->type() == QEvent::KeyRelease, k->modifiers());
        break;
    }
    case QEvent::MouseButtonRelease:
        // A release on any watched widget reaches the model and is not consumed.
        m_model->mouseReleased();
        break;
    case QEvent::ContextMenu: {
        if (watched != m_details->viewport() && watched != m_list->viewport())
            break;
        auto *c = static_cast<QContextMenuEvent *>(event);
        const Qt::KeyboardModifiers k = c->modifiers();
        // Modifiers are coded as for a double click: 1 Shift, 2 Ctrl, 4 Alt.
        const int modifiers = (k & Qt::ShiftModifier ? 1 : 0) | (k & Qt::ControlModifier ? 2 : 0) | (k & Qt::AltModifier ? 4 : 0);
        QAbstractItemView *view = watched == m_details->viewport() ? static_cast<QAbstractItemView *>(m_details)
                                                                    : static_cast<QAbstractItemView *>(m_list);
        QPoint at = c->globalPos();
        // From the keyboard the menu opens under the current line.
        if (c->reason() != QContextMenuEvent::Mouse) {
            const QRect row = view->visualRect(view->currentIndex());
            if (row.isValid() && view->viewport()->rect().intersects(row))
                at = view->viewport()->mapToGlobal(row.bottomLeft());
        }
        view->setFocus(Qt::PopupFocusReason);
        c->accept();
        // The button is 2 from the mouse and 0 from the keyboard. Returning true stops the view's
        // own context-menu handling.
        Q_EMIT popupMenuRequested(at, c->reason() == QContextMenuEvent::Mouse ? 2 : 0, modifiers);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *d = static_cast<QDropEvent *>(event);
        // A drag is accepted as a copy only if it carries at least one local file. Other drags go
        // to the default handling, which refuses them because the views take no drops.
        if (!localFiles(d->mimeData()).isEmpty()) {
            d->setDropAction(Qt::CopyAction);
            d->accept();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto *d = static_cast<QDropEvent *>(event);
        const QStringList files = localFiles(d->mimeData());
        // A drop with no local file is left to the default handling.
        if (files.isEmpty())
            break;
        d->setDropAction(Qt::CopyAction);
        d->accept();
        Q_EMIT filesDropped(files);
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace au
