// The Qt boxes: the ones open when the program must end close as their window would, innermost first.
#include "platform/qt/qtprompter.h"

#include <QApplication>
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
