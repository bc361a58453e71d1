// The icon set of the common settings file's "CfgTV1" section in the running program: its pictures take
// the place of the selector's drawn icons, with their mask colour and size.
#include "selector/selectoriconset.h"
#include "ui/runningprogram.h"
#include "ui/selectoricons.h"
#include "ui/selectorview.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

using namespace au;

namespace {

class SelectorIconSetTest : public test::RunningProgram {
protected:
    void SetUp() override
    {
        const QString pictures = test::freshDir(QStringLiteral("pictures"));
        picture = pictures + QStringLiteral("/artiste.png");
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(Qt::red);
        for (int x = 0; x < 16; ++x)
            img.setPixelColor(x, 0, Qt::magenta); // the top row in the mask colour
        ASSERT_TRUE(img.save(picture));
        const QString cfg = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/auralith/");
        QDir().mkpath(cfg);
        test::writeFile(cfg + QStringLiteral("Auralith.cmu"),
                        QStringLiteral("[CfgTV1]\r\nObjectDefault=\"CfgTV1V1\"\r\n{Liste}\r\n"
                                       "   ImgList_ImageWidth=20\r\n   ImgList_ImageHeight=20\r\n"
                                       "   ImgList_UseMaskColor=TRUE\r\n   ImgList_MaskColor=16711935\r\n"
                                       "   Artiste_Picture=\"%1\"\r\n   Artiste_Key=\"Chanteur\"\r\n"
                                       "   Album_Picture=\"%2/absent.png\"\r\n")
                            .arg(picture, pictures)
                            .toUtf8());
        test::RunningProgram::SetUp();
    }
    QString picture;
};

TEST_F(SelectorIconSetTest, PicturesOfTheCommonSettingsFileReplaceTheDrawnIcons)
{
    const auto s = selectorIconSettings();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Artiste_Key, QStringLiteral("Chanteur"));
    EXPECT_EQ(s->picture(6), picture);

    const QImage artist = selectoricons::icon(6).pixmap(QSize(16, 16)).toImage();
    ASSERT_EQ(artist.size(), QSize(16, 16));
    EXPECT_EQ(QColor(artist.pixel(8, 8)), QColor(Qt::red));
    EXPECT_EQ(qAlpha(artist.pixel(8, 0)), 0); // the mask colour is transparent
    // A picture that does not exist leaves the drawn icon.
    const QImage album = selectoricons::icon(7).pixmap(QSize(16, 16)).toImage();
    EXPECT_NE(QColor(album.pixel(8, 8)), QColor(Qt::red));

    SelectorView *view = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!view)
            view = w->findChild<SelectorView *>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->iconSize(), QSize(20, 20));
}

} // namespace
