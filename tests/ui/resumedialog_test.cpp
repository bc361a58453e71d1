// The resume list: every shown column is at least as wide as its title ("Position" was cut).
#include "playback/resume.h"
#include "support/fakes.h"
#include "ui/resumedialog.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace au;

TEST(ResumeDialogView, ColumnsShowTheirWholeTitle)
{
    test::FakeServices fakes;
    ResumeDialogModel model;
    ResumeDialog dialog(model);
    QTreeWidget *list = dialog.list();
    const QFontMetrics fm(list->header()->font());
    const char *const titles[] = {"Titre du fichier média", "Taille", "Position", "Durée", "% lu"};
    for (int c = 0; c < 5; ++c) {
        const QString title = QString::fromUtf8(titles[c]);
        EXPECT_EQ(list->headerItem()->text(c), title);
        EXPECT_GT(list->columnWidth(c), fm.horizontalAdvance(title)) << titles[c];
    }
}
