/*
 * Shows the picture chosen by PictureCommands and, under it, the picture file names that were
 * tried and not found. refresh pulls the current Shown state from the commands, decodes the file
 * into m_original and hands off to scale; it runs at construction, at install and on every
 * shownChanged. scale fits a copy of the original to the panel's width, and resizeEvent calls it
 * again when the width changes. Keeping the unscaled original means each rescale starts from full
 * resolution. A left double click on the picture is passed to the commands.
 */
#include "ui/picturepanel.h"
#include "base/text.h"

#include "app/picturecommands.h"

#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QSizePolicy>
#include <QVBoxLayout>

namespace au {

PicturePanel::PicturePanel(PictureCommands &commands, QWidget *parent) : QWidget(parent), m_commands(commands)
{
    setObjectName(QStringLiteral("PicturePanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(1);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("AlbumPicture"));
    m_picture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // An explicit minimum of 1 by 1 lets the panel shrink below the current pixmap's width, so a
    // narrower area triggers a rescale instead of being held wide.
    m_picture->setMinimumSize(1, 1);
    layout->addWidget(m_picture);

    m_missing = new QWidget(this);
    m_missing->setObjectName(QStringLiteral("MissingPictures"));
    auto *missing = new QVBoxLayout(m_missing);
    missing->setContentsMargins(2, 2, 2, 2);
    missing->setSpacing(0);
    auto *caption = new QLabel(QStringLiteral("Fichiers images non trouvés:"), m_missing);
    caption->setWordWrap(true);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    missing->addWidget(caption);
    // The array holds exactly five labels; the reference to each pointer lets the loop fill the
    // array in place.
    for (QLabel *&line : m_lines) {
        line = new QLabel(m_missing);
        line->setTextFormat(Qt::PlainText);
        // Plain, selectable text, so a file name can be copied as it is.
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->setWordWrap(true);
        // A minimum width of 1 lets a long name without spaces stop widening the panel.
        line->setMinimumWidth(1);
        missing->addWidget(line);
    }
    layout->addWidget(m_missing);
    // The selector above takes the height the picture and the names leave.
    m_missing->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // With a Maximum vertical policy the panel never grows past its size hint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    connect(&m_commands, &PictureCommands::shownChanged, this, &PicturePanel::refresh);
    refresh();
}

PicturePanel *PicturePanel::install(QWidget *pictureArea, PictureCommands &commands)
{
    auto *panel = new PicturePanel(commands, pictureArea);
    // An area without a layout only parents the panel and does not place it.
    if (pictureArea->layout())
        pictureArea->layout()->addWidget(panel);
    // The profile's settings are read by now.
    commands.syncArea();
    panel->refresh();
    return panel;
}

void PicturePanel::refresh()
{
    const PictureCommands::Shown &s = m_commands.shown();
    // The parent is the picture area, whose visibility follows areaVisible; a panel without a
    // parent toggles nothing.
    if (QWidget *area = parentWidget())
        area->setVisible(s.areaVisible);
    // Cleared first, so a missing path or an image that fails to decode leaves a null pixmap and
    // scale collapses the label.
    m_original = QPixmap();
    if (!s.path.isEmpty()) {
        // Read afresh each time: the tag's picture keeps one file name for every file.
        QImageReader reader(s.path);
        // Applies the orientation stored in the image's metadata, so rotated photos show upright.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (!image.isNull())
            m_original = QPixmap::fromImage(image);
    }
    // The default picture gets no tooltip; any other shows its path.
    m_picture->setToolTip(s.isDefault ? QString() : plainToolTip(s.path));
    m_missing->setVisible(s.panelVisible);
    // A name that was not looked for (a part of it unknown) leaves no blank line.
    for (int i = 0; i < 5; ++i) {
        // value(i) gives an empty string past the end of the list, so two tried names fill two
        // lines and hide the other three.
        m_lines[i]->setText(visibleControls(s.tried.value(i)));
        m_lines[i]->setVisible(!s.tried.value(i).isEmpty());
    }
    scale();
}

void PicturePanel::scale()
{
    // Without a picture the label is cleared and set to zero height, so it takes no room in the
    // layout.
    if (m_original.isNull()) {
        m_picture->clear();
        m_picture->setFixedHeight(0);
        return;
    }
    // Width is at least 1, so a panel that has not yet been laid out still gets a usable target.
    const int w = std::max(1, width());
    // Keeps the aspect ratio: an 800 by 600 image in a panel 200 wide becomes 200 by 150.
    const QPixmap scaled = m_original.scaledToWidth(w, Qt::SmoothTransformation);
    m_picture->setPixmap(scaled);
    // The fixed height makes the layout give the label exactly the picture's height, 150 in that
    // example.
    m_picture->setFixedHeight(scaled.height());
}

void PicturePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Rescales only when the width differs from the shown pixmap's width; the height change that
    // scale itself causes therefore does not scale again.
    if (!m_original.isNull() && m_picture->pixmap().width() != width())
        scale();
}

void PicturePanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The picture label's geometry is in the panel's coordinates, like the event position, so only
    // clicks on the picture itself count.
    if (event->button() == Qt::LeftButton && m_picture->geometry().contains(event->position().toPoint()))
        m_commands.pictureDoubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace au
