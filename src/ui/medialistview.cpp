#include "ui/medialistview.h"

#include "config/configuration.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace au {

namespace {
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
} // namespace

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
    m_details->setSelectionModel(model->selection());
    m_list->setModel(model);
    m_list->setSelectionModel(model->selection());
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setUniformItemSizes(true);

    model->setCategoryIcons(categoryIcons(style()));
    model->setTextMeasure([this](const QString &t) { return pixelsToTwips(m_details->fontMetrics().horizontalAdvance(t)); });

    for (QWidget *w : {static_cast<QWidget *>(m_details), m_details->viewport(), static_cast<QWidget *>(m_list),
                       m_list->viewport()})
        w->installEventFilter(this);

    connect(model, &MediaList::columnsChanged, this, &MediaListView::applyColumns);
    connect(model, &MediaList::viewChanged, this, &MediaListView::applyView);
    connect(m_details->header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (!m_applying)
            m_model->noteColumnWidth(section, pixelsToTwips(size));
    });
    connect(m_details, &QAbstractItemView::clicked, model, &MediaList::click);
    connect(m_list, &QAbstractItemView::clicked, model, &MediaList::click);
    applyColumns();
    applyView();
}

MediaListView *MediaListView::install(QWidget *listArea, MediaList *model)
{
    auto *view = new MediaListView(model, listArea);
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
    if (back.isValid())
        p.setColor(QPalette::Base, back);
    if (text.isValid())
        p.setColor(QPalette::Text, text);
    m_details->setPalette(p);
    m_list->setPalette(p);
}

void MediaListView::applyColumns()
{
    applyColours();
    m_applying = true;
    const QList<ColumnDef> &cols = m_model->columns();
    m_details->header()->setVisible(!m_model->isCompact());
    for (int i = 0; i < cols.size(); ++i) {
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
        m_list->setViewMode(QListView::ListMode);
        m_list->setFlow(QListView::TopToBottom);
        m_list->setWrapping(true);
        m_list->setIconSize(QSize(16, 16));
        m_stack->setCurrentWidget(m_list);
        break;
    case MediaList::View::LargeIcons:
        m_list->setViewMode(QListView::IconMode);
        m_list->setIconSize(QSize(32, 32));
        m_stack->setCurrentWidget(m_list);
        break;
    case MediaList::View::SmallIcons:
        m_list->setViewMode(QListView::IconMode);
        m_list->setIconSize(QSize(16, 16));
        m_stack->setCurrentWidget(m_list);
        break;
    }
}

void MediaListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_model->setListWidth(pixelsToTwips(m_details->viewport()->width()));
    if (m_model->isCompact() && !m_model->columns().isEmpty()) {
        m_applying = true;
        m_details->setColumnWidth(0, m_details->viewport()->width());
        m_applying = false;
    }
}

bool MediaListView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *k = static_cast<QKeyEvent *>(event);
        if (watched == m_details || watched == m_list)
            m_model->keyEvent(k->key(), event->type() == QEvent::KeyRelease, k->modifiers());
        break;
    }
    case QEvent::MouseButtonRelease:
        m_model->mouseReleased();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace au
