// The boxes of a program that nobody is left to answer (the session is ending: a logout, a closed
// terminal): each box goes to the error log and returns at once with the answer of a closed box; the
// dialogs return as cancelled.
#pragma once
#include "platform/prompter.h"

namespace au {

class QuietPrompter final : public HeadlessPrompter {
public:
    explicit QuietPrompter(Prompter *shown) : m_shown(shown) {}
    // The prompter that showed the boxes before (nullptr when there was none).
    Prompter *shown() const { return m_shown; }

    // The answer of a box closed by its window: its cancelling button, or its last one.
    static Answer closedAnswer(int style);

    Answer message(const QString &text, int style, const QString &title) override;
    void setWaitCursor(bool on) override;
    void dismissBoxes() override;

private:
    Prompter *m_shown;
};

} // namespace au
