// The tip of the day and the about box.
#pragma once
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;

namespace au {

class Princip;

// "Astuce du jour": one tip at a time, the next one on demand; the box under it says whether a tip comes
// at every start (`Start_User_TipOfDay`), changeable only while the configuration may be changed.
class TipOfDayDialog : public QDialog {
    Q_OBJECT
public:
    TipOfDayDialog(const QStringList &tips, int first, QWidget *parent = nullptr);
    QString shownTip() const;
    void showNext();

protected:
    void done(int result) override;

private:
    QStringList m_tips;
    int m_index = 0;
    QLabel *m_text = nullptr;
    QCheckBox *m_atStart = nullptr;
};

// "Ast&uce du jour...", "&Lisez moi..." and "A &propos de..." of the main window, and whether the files
// they show are there.
void installPeripheryActions(Princip &princip, QWidget *window);
// Shows the tip of the day modally; nothing when the file has no tip.
void showTipOfDay(QWidget *parent);
// "A &propos de...".
void showAboutBox(QWidget *parent);

} // namespace au
