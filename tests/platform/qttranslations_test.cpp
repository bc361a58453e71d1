/*
 * Checks that after installQtFrenchTranslations() Qt's own standard texts come out in French: the
 * buttons of a QDialogButtonBox, the buttons of Qt's non-native file dialog, and the type name
 * that QFileIconProvider gives a folder.
 */
#include "platform/qt/translations.h"
#include "support/qtprint.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QTemporaryDir>
#include <QFileDialog>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace au;

namespace {
// Removes every '&' so that a mnemonic marker such as "&Oui" compares equal to plain "Oui".
QString plain(QString s) { return s.remove(u'&'); }
}

// The standard boxes and dialogs a user meets inside the program speak French.
TEST(QtTranslations, StandardButtonsAndFileDialogAreFrench)
{
    ASSERT_TRUE(installQtFrenchTranslations());
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No);
    EXPECT_EQ(plain(box.button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Annuler"));
    EXPECT_EQ(plain(box.button(QDialogButtonBox::Yes)->text()), QStringLiteral("Oui"));
    EXPECT_EQ(plain(box.button(QDialogButtonBox::No)->text()), QStringLiteral("Non"));

    QFileDialog dialog(nullptr, QString(), QString());
    // Asks for Qt's own widget dialog, whose buttons are QPushButton children that findChildren
    // can reach.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texts;
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        texts << plain(b->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Ouvrir"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Annuler"))) << texts.join(u'|').toStdString();
}

// The kinds of files in the dialogs' "Type" column, which Qt's catalogue leaves in English.
TEST(QtTranslations, FileKindsAreFrench)
{
    ASSERT_TRUE(installQtFrenchTranslations());
    // A real, existing directory, so the icon provider reports it as a folder and not as an
    // unknown path.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFileIconProvider icons;
    EXPECT_EQ(icons.type(QFileInfo(dir.path())), QStringLiteral("Dossier"));
}

