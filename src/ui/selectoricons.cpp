/*
 * Provides the selector tree's icons and its item delegate. icon() returns one cached QIcon for
 * each number from 1 to count. It loads the icon plan's picture for that number when one is listed
 * and loads; otherwise DrawnIcon paints vector shapes on a 16-unit grid, scaled to the size asked.
 * When the view asks for a node's style options, the delegate replaces the node's text, icon and
 * decoration size. It also shows a media-directory node's path as its tool tip; such nodes are
 * recognised by a key that starts with the media-path key and a bar.
 */
#include "ui/selectoricons.h"

#include "base/text.h"
#include "selector/selectoriconset.h"
#include "selector/selectormodel.h"
#include <QBitmap>
#include <QPixmap>

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>

namespace au {

namespace {

// A dark fill shared by the calendar's day cells and the outline of the media-type squares.
const QColor ink(40, 40, 48);

// Draws a folder on the 16-unit grid: a tabbed back, with a slanted flap in front when open or a
// plain rectangle when closed.
void folder(QPainter &p, bool open)
{
    const QColor back(214, 160, 40), front(245, 200, 90), edge(120, 78, 0);
    p.setPen(QPen(edge, 0.8));
    QPainterPath body;
    body.moveTo(1.5, 3.5);
    body.lineTo(6, 3.5);
    body.lineTo(7.5, 5);
    body.lineTo(14.5, 5);
    body.lineTo(14.5, 13.5);
    body.lineTo(1.5, 13.5);
    body.closeSubpath();
    p.setBrush(back);
    p.drawPath(body);
    if (open) {
        QPainterPath flap;
        flap.moveTo(3.5, 7.5);
        flap.lineTo(15.5, 7.5);
        flap.lineTo(13.5, 13.5);
        flap.lineTo(1.5, 13.5);
        flap.closeSubpath();
        p.setBrush(front);
        p.drawPath(flap);
    } else {
        p.setBrush(front);
        p.drawRect(QRectF(1.5, 6.5, 13, 7));
    }
}

// A sheet with a folded top-right corner and three blue text lines; both playlist icons start from
// it.
void page(QPainter &p)
{
    p.setPen(QPen(QColor(90, 90, 100), 0.8));
    p.setBrush(Qt::white);
    QPainterPath sheet;
    sheet.moveTo(2.5, 1.5);
    sheet.lineTo(10, 1.5);
    sheet.lineTo(13.5, 5);
    sheet.lineTo(13.5, 14.5);
    sheet.lineTo(2.5, 14.5);
    sheet.closeSubpath();
    p.drawPath(sheet);
    p.drawLine(QPointF(10, 1.5), QPointF(10, 5));
    p.drawLine(QPointF(10, 5), QPointF(13.5, 5));
    p.setPen(QPen(QColor(52, 101, 164), 1.2));
    for (double y : {6.5, 9.0, 11.5})
        p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
}

// Two note heads with stems, joined by a thick beam, all in one colour.
void note(QPainter &p, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(1.5, 10, 4.5, 3.5));
    p.drawEllipse(QRectF(8.5, 8.5, 4.5, 3.5));
    p.setPen(QPen(colour, 1.4));
    p.drawLine(QPointF(5.5, 11.5), QPointF(5.5, 3));
    p.drawLine(QPointF(12.5, 10), QPointF(12.5, 1.5));
    p.setPen(QPen(colour, 2.2));
    p.drawLine(QPointF(5.5, 3.6), QPointF(12.5, 2.1));
}

// Paints icon numbers 1 to 12 in 16x16 units; any other number paints nothing.
void draw(QPainter &p, int number)
{
    switch (number) {
    case 1: { // Global: a globe
        p.setPen(QPen(QColor(24, 70, 140), 1.0));
        p.setBrush(QColor(110, 170, 235));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 1.5, 6, 13));
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
        p.drawLine(QPointF(2.8, 4.8), QPointF(13.2, 4.8));
        p.drawLine(QPointF(2.8, 11.2), QPointF(13.2, 11.2));
        break;
    }
    case 2: // DirClosed
        folder(p, false);
        break;
    case 3: // DirOpen
        folder(p, true);
        break;
    case 4: // PlaylistClosed: a written list
        page(p);
        break;
    case 5: { // PlaylistOpen: the list with a play mark
        page(p);
        QPainterPath play;
        play.moveTo(7.5, 7.5);
        play.lineTo(15.5, 11.5);
        play.lineTo(7.5, 15.5);
        play.closeSubpath();
        p.setPen(QPen(QColor(20, 90, 30), 0.8));
        p.setBrush(QColor(60, 170, 70));
        p.drawPath(play);
        break;
    }
    case 6: { // Artiste: a person
        p.setPen(QPen(QColor(70, 30, 100), 0.8));
        p.setBrush(QColor(140, 90, 190));
        p.drawEllipse(QRectF(5, 1.5, 6, 6));
        QPainterPath body;
        body.moveTo(1.5, 15);
        body.cubicTo(1.5, 9, 14.5, 9, 14.5, 15);
        body.closeSubpath();
        p.drawPath(body);
        break;
    }
    case 7: { // Album: a disc
        p.setPen(QPen(QColor(70, 70, 80), 0.9));
        QRadialGradient shine(QPointF(6, 6), 9);
        shine.setColorAt(0, QColor(245, 245, 250));
        shine.setColorAt(1, QColor(160, 165, 185));
        p.setBrush(shine);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setBrush(QColor(200, 205, 220));
        p.drawEllipse(QRectF(5, 5, 6, 6));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6.8, 6.8, 2.4, 2.4));
        break;
    }
    case 8: { // Genre: a label
        QPainterPath tag;
        tag.moveTo(1.5, 3.5);
        tag.lineTo(10, 3.5);
        tag.lineTo(15, 8);
        tag.lineTo(10, 12.5);
        tag.lineTo(1.5, 12.5);
        tag.closeSubpath();
        p.setPen(QPen(QColor(130, 60, 10), 0.9));
        p.setBrush(QColor(235, 140, 60));
        p.drawPath(tag);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(9.2, 6.8, 2.4, 2.4));
        break;
    }
    case 9: { // Date: a calendar leaf
        p.setPen(QPen(QColor(90, 90, 100), 0.8));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 12));
        p.setBrush(QColor(204, 50, 50));
        p.drawRect(QRectF(1.5, 2.5, 13, 3.5));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                p.drawRect(QRectF(3 + col * 2.8, 7.3 + row * 2.4, 1.6, 1.4));
        break;
    }
    case 10: { // TypeMedia: three kinds together
        p.setPen(QPen(ink, 0.8));
        p.setBrush(QColor(70, 130, 210));
        p.drawRect(QRectF(1.5, 8.5, 6, 6));
        p.setBrush(QColor(80, 170, 80));
        p.drawRect(QRectF(8.5, 8.5, 6, 6));
        p.setBrush(QColor(235, 150, 50));
        p.drawRect(QRectF(5, 1.5, 6, 6));
        break;
    }
    case 11: // Audio: notes
        note(p, QColor(30, 70, 140));
        break;
    case 12: { // Video: a film strip
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(45, 45, 50));
        p.drawRect(QRectF(1, 2, 14, 12));
        p.setBrush(Qt::white);
        for (int i = 0; i < 4; ++i) {
            p.drawRect(QRectF(2.2 + i * 3.3, 2.8, 1.8, 1.4));
            p.drawRect(QRectF(2.2 + i * 3.3, 11.8, 1.8, 1.4));
        }
        p.setBrush(QColor(120, 180, 235));
        p.drawRect(QRectF(2.5, 5.3, 11, 5.4));
        break;
    }
    default:
        break;
    }
}

// An icon engine that draws its number's picture at whatever size is asked, instead of scaling a
// fixed bitmap.
class DrawnIcon final : public QIconEngine {
public:
    explicit DrawnIcon(int number) : m_number(number) {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // A disabled icon is the same drawing at 45 % opacity.
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.45);
        // The drawing is kept square and centred. In a 24x16 rect the side is 16, so the drawing
        // is shifted 4 pixels right and scaled by 16/16 = 1.
        const double side = std::min(rect.width(), rect.height());
        painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        painter->scale(side / 16.0, side / 16.0);
        draw(*painter, m_number);
        painter->restore();
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        // The pixmap is filled transparent so that areas the drawing leaves empty show the
        // background.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    QIconEngine *clone() const override { return new DrawnIcon(m_number); }
    QString key() const override { return QStringLiteral("auralith-selector"); }

private:
    int m_number;
};

} // namespace

namespace selectoricons {

QIcon icon(int number)
{
    // Each icon is built on its first request and kept for the life of the program, so a later
    // change of the icon plan does not reach an icon already made.
    static std::array<QIcon, count> icons;
    // Numbers out of range, 0 included, give a null icon, which the delegate treats as "no icon".
    if (number < 1 || number > count)
        return QIcon();
    QIcon &i = icons[number - 1];
    if (i.isNull()) {
        // A picture of the common settings file's icon set, when it loads; else the drawn icon.
        const SelectorIconPlan plan = selectorIconPlan();
        QPixmap picture;
        // A listed picture that fails to load falls back to the drawn icon, just as if it were not
        // listed.
        if (plan.pictures.contains(number) && picture.load(plan.pictures.value(number))) {
            if (plan.useMaskColor) {
                const quint32 c = quint32(plan.maskColor);
                // The mask colour's low byte is red, the next byte green and the third blue, so
                // 0x0000FF gives pure red.
                const QColor mask(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
                // Pixels of exactly that colour become transparent.
                picture.setMask(picture.createMaskFromColor(mask, Qt::MaskInColor));
            }
            i = QIcon(picture);
        } else {
            i = QIcon(new DrawnIcon(number));
        }
    }
    return i;
}

QSize iconSize(const QSize &own)
{
    const SelectorIconPlan plan = selectorIconPlan();
    // Both sides must be positive: a plan of width 32 and height 0 returns `own`.
    return plan.width > 0 && plan.height > 0 ? QSize(plan.width, plan.height) : own;
}

} // namespace selectoricons

QString SelectorIconDelegate::directoryPath(const QModelIndex &index)
{
    // A media-directory node's key is the media-path key, a bar, then the path.
    const QString prefix = QString::fromUtf16(selkey::MediaPath) + u'|';
    const QString key = index.data(SelectorModel::KeyRole).toString();
    // Everything after the prefix is the path, any further bars included; other keys give an empty
    // string.
    return key.startsWith(prefix) ? key.mid(prefix.size()) : QString();
}

QString SelectorIconDelegate::shownText(const QModelIndex &index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const QString path = directoryPath(index);
    // A media directory named by its path shows the folder's own name; its path is in the tool tip.
    if (path.isEmpty() || (text != path && text != path.chopped(path.endsWith(u'/') ? 1 : 0)))
        return text;
    QString bare = path;
    // Trailing slashes are removed but one character is kept: "/music/jazz/" becomes
    // "/music/jazz", and "/" stays "/".
    while (bare.size() > 1 && bare.endsWith(u'/'))
        bare.chop(1);
    const QString name = bare.mid(bare.lastIndexOf(u'/') + 1);
    // For "/" the part after the last slash is empty, so the bare path is shown. "C:/" gives "C:",
    // and "/music/jazz" gives "jazz".
    return name.isEmpty() ? bare : name;
}

bool SelectorIconDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    const QString path = directoryPath(index);
    // Help events that are not tool tips, and nodes without a path, go to the base delegate.
    if (event && event->type() == QEvent::ToolTip && !path.isEmpty()) {
        // The path is data: shown as plain text, never read as markup.
        QToolTip::showText(event->globalPos(), plainToolTip(path), view);
        // Returning true tells the view the event has been handled.
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void SelectorIconDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // This replaces the text the base class took from the display role; the model's data stays the
    // same.
    option->text = shownText(index);
    const bool selected = option->state & QStyle::State_Selected;
    // The selected state picks which icon number is read, so a node's icon changes when it is
    // selected.
    const int number = index.data(selected ? SelectorModel::SelectedIconRole : SelectorModel::IconRole).toInt();
    const QIcon icon = selectoricons::icon(number);
    // A number outside 1..count leaves the base class's decoration untouched.
    if (icon.isNull())
        return;
    option->icon = icon;
    option->features |= QStyleOptionViewItem::HasDecoration;
    const auto *view = qobject_cast<const QAbstractItemView *>(option->widget);
    // The view's icon size is used when it is valid, otherwise 16x16.
    option->decorationSize = view && view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
}

} // namespace au
