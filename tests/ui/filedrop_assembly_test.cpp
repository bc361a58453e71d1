// Files dropped from the file manager onto the main window's list, in the running program: a
// "text/uri-list" drop whose local media files become lines and whose other entries (a remote address,
// a text file) are left, then a drop holding a playlist, which shows that playlist.
#include "library/medialist.h"
#include "support/qtprint.h"
#include "ui/medialistview.h"
#include "ui/princip.h"
#include "ui/runningprogram.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeView>
#include <QUrl>
#include <gtest/gtest.h>

using namespace au;

namespace {

class FileDropTest : public test::RunningProgram {
protected:
    void drop(const QList<QUrl> &urls)
    {
        MediaListView *view = nullptr;
        for (MediaListView *v : ui.mainWindow()->findChildren<MediaListView *>())
            if (v->model() == &session->mediaList())
                view = v;
        ASSERT_NE(view, nullptr);
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->details()->viewport(), &enter);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->details()->viewport(), &event);
    }
};

} // namespace

TEST_F(FileDropTest, LocalMediaFilesBecomeLinesAndAPlaylistIsShown)
{
    const QString dir = canonicalDir(QStringLiteral("depot"));
    writeFiles(dir, {"Queen - Bijou.mp3", "Sting - Gold.ogg", "notes.txt"}, 16);
    const QString list = dir + QStringLiteral("Rock.m3u");
    test::writeFile(list, (dir + QStringLiteral("Sting - Gold.ogg\r\n")).toUtf8());
    MediaList &lines = session->mediaList();
    lines.clear();

    drop({QUrl::fromLocalFile(dir + QStringLiteral("Queen - Bijou.mp3")), QUrl(QStringLiteral("https://exemple.org/x.mp3")),
          QUrl::fromLocalFile(dir + QStringLiteral("notes.txt")), QUrl::fromLocalFile(dir + QStringLiteral("Sting - Gold.ogg"))});
    EXPECT_EQ(lines.paths(), (QStringList{dir + QStringLiteral("Queen - Bijou.mp3"), dir + QStringLiteral("Sting - Gold.ogg")}));
    EXPECT_EQ(lines.listMode(), QStringLiteral("/1"));

    drop({QUrl::fromLocalFile(list), QUrl::fromLocalFile(dir + QStringLiteral("Queen - Bijou.mp3"))});
    EXPECT_EQ(lines.paths(), QStringList{dir + QStringLiteral("Sting - Gold.ogg")});
}
