// The Qt boxes: the ones open when the program must end close as their window would, innermost first.
#include "platform/qt/qtprompter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace au;

TEST(QtPrompter, DismissClosesEveryOpenBoxWithTheAnswerOfItsWindow)
{
    struct Case { int outer; int inner; Answer outerAnswer; Answer innerAnswer; } cases[] = {
        {Box::YesNo, Box::OkOnly, Answer::No, Answer::Ok},
        {Box::OkCancel | Box::Question, Box::AbortRetryIgnore, Answer::Cancel, Answer::Ignore},
        {Box::RetryCancel | Box::Critical, Box::YesNoCancel, Answer::Cancel, Answer::Cancel},
    };
    for (const Case &c : cases) {
        QtPrompter prompter;
        std::optional<Answer> inner;
        int openWhenDismissed = 0;
        QTimer::singleShot(0, [&] {
            // A box opened from inside another one (an event loop inside the first).
            QTimer::singleShot(0, [&] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    openWhenDismissed += w->isVisible() && w->isModal();
                prompter.dismissBoxes();
            });
            inner = prompter.message(QStringLiteral("Intérieure"), c.inner, QStringLiteral("Auralith 2012 : B"));
        });
        const Answer outer = prompter.message(QStringLiteral("Extérieure"), c.outer, QStringLiteral("Auralith 2012 : A"));
        EXPECT_EQ(openWhenDismissed, 2);
        ASSERT_TRUE(inner.has_value());
        EXPECT_EQ(*inner, c.innerAnswer);
        EXPECT_EQ(outer, c.outerAnswer);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// The window manager cuts a caption wider than its window: a box with a short text and a long title is
// widened to show the whole title, and an input box as well.
TEST(QtPrompter, BoxesAreAsWideAsTheirTitle)
{
    const QString title = QStringLiteral("Auralith 2012 : COMMANDE IRREVERSIBLE - Suppression SANS corbeille!");
    const int needed = QFontMetrics(QApplication::font()).horizontalAdvance(title);
    struct Case { bool input; } cases[] = {{false}, {true}};
    for (const Case &c : cases) {
        QtPrompter prompter;
        int shownWidth = 0;
        QTimer::singleShot(0, [&] {
            if (QWidget *w = QApplication::activeModalWidget())
                shownWidth = w->width();
            prompter.dismissBoxes();
        });
        if (c.input)
            prompter.input(QStringLiteral("Nom :"), title, QString());
        else
            prompter.message(QStringLiteral("Oui ?"), Box::YesNo, title);
        EXPECT_GT(shownWidth, needed) << (c.input ? "input" : "message");
    }
}
