// Customisation of the tool bar: the buttons on the bar in order, the ones that can be added, and a way
// back to the default bar.
#pragma once
#include <QDialog>
#include <QStringList>

class QListWidget;

namespace au {

class ToolBarDialog : public QDialog {
    Q_OBJECT
public:
    explicit ToolBarDialog(const QStringList &current, QWidget *parent = nullptr);

    // The layout as the user left it.
    QStringList keys() const;

    QListWidget *availableList() const { return m_available; }
    QListWidget *currentList() const { return m_current; }
    void addSelected();
    void removeSelected();
    void moveSelected(int delta);
    void resetToDefault();

private:
    void fill(const QStringList &current);

    QListWidget *m_available;
    QListWidget *m_current;
};

} // namespace au
