// The selector's media directory nodes: the folder's name on screen, the full path as tool tip; the
// node's own text (by which nodes are found) stays the path.
#include "selector/selectormodel.h"
#include "ui/selectoricons.h"

#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

using namespace au;

namespace {
class Delegate : public SelectorIconDelegate {
public:
    using SelectorIconDelegate::initStyleOption;
};
} // namespace

TEST(SelectorNodes, DirectoryNodesShowTheFolderNameAndKeepTheirPath)
{
    struct Case { const char *text; const char *key; const char *shown; const char *tip; } cases[] = {
        {"/home/léa/Musique/", "MediaPathTVNom|/home/léa/Musique/", "Musique", "/home/léa/Musique/"},
        {"/home/léa/Musique", "MediaPathTVNom|/home/léa/Musique", "Musique", "/home/léa/Musique"},
        {"/", "MediaPathTVNom|/", "/", "/"},
        // A name the user gave the directory is shown as it is.
        {"Disque externe", "MediaPathTVNom|/media/léa/EXT/", "Disque externe", "/media/léa/EXT/"},
        // An album sub-directory already shows its name.
        {"Jardin", "MediaPathTVNom|/home/léa/Musique/Jardin/", "Jardin", "/home/léa/Musique/Jardin/"},
        // Other nodes: their text, no path.
        {"Joe", "ArtisteTVNom|Joe", "Joe", ""},
        {"/x/", "", "/x/", ""},
    };
    QStandardItemModel model;
    Delegate delegate;
    for (const Case &c : cases) {
        auto *item = new QStandardItem(QString::fromUtf8(c.text));
        item->setData(QString::fromUtf8(c.key), SelectorModel::KeyRole);
        model.appendRow(item);
        const QModelIndex index = item->index();
        QStyleOptionViewItem option;
        delegate.initStyleOption(&option, index);
        EXPECT_EQ(option.text, QString::fromUtf8(c.shown)) << c.text;
        EXPECT_EQ(SelectorIconDelegate::directoryPath(index), QString::fromUtf8(c.tip)) << c.text;
        EXPECT_EQ(index.data().toString(), QString::fromUtf8(c.text));
    }
}
