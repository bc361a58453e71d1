// "Rechercher fichiers": a thin view over FileSearchDialogState (app/searchcommands.h).
// installSearchDialog() makes "Rec&hercher fichiers..." open it over the main window.
#pragma once
#include "app/searchcommands.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace au {

class SearchDialog : public QDialog {
    Q_OBJECT
public:
    SearchDialog(FileSearchDialogState &state, QWidget *parent = nullptr);
    ~SearchDialog() override;

    QLineEdit *box(int i) const { return m_boxes[i]; }
    QRadioButton *allFieldsButton() const { return m_allFields; }
    QRadioButton *perFieldButton() const { return m_perField; }
    QRadioButton *comparisonButton(Comparison c) const { return m_comparisons[int(c)]; }
    QRadioButton *zoneButton(SearchZone z) const { return m_zones[int(z)]; }
    QCheckBox *includeCd() const { return m_includeCd; }
    QPushButton *okButton() const { return m_ok; }

    // "O&K": the search runs while the dialog is disabled; the dialog stays when a criterion is missing.
    void ok();

private:
    void showState();

    FileSearchDialogState &m_state;
    QLineEdit *m_boxes[3];
    QRadioButton *m_allFields;
    QRadioButton *m_perField;
    QRadioButton *m_comparisons[3];
    QRadioButton *m_zones[3];
    QCheckBox *m_includeCd;
    QPushButton *m_ok;
    bool m_showing = false;
    QMetaObject::Connection m_focusWatch;
};

// The dialog over `parent`; the uninstaller takes it away unless another window installed its own since.
void installSearchDialog(QWidget *parent);
void uninstallSearchDialog(QWidget *parent);

} // namespace au
