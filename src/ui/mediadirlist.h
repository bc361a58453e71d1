// The media directory list of the configuration dialog and the wizard: two columns (directory, short
// name) with missing directories in red, the count label, "&Ajouter..." and "&Retirer", over a
// `MediaDirPicker` that keeps the rows until the caller applies them.
#pragma once
#include "library/mediadirpicker.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace au {

class MediaDirListWidget : public QWidget {
    Q_OBJECT
public:
    explicit MediaDirListWidget(QWidget *parent = nullptr);

    MediaDirPicker &picker() { return *m_picker; }
    // Shows and edits the rows of another picker (a dialog's controller keeps them).
    void usePicker(MediaDirPicker &picker);
    void load(const QStringList &dirs);
    QStringList directories() const { return m_picker->directories(); }
    // Where the folder chooser starts (the current media directory).
    void setStartDirectory(const QString &dir) { m_start = dir; }
    void setEditable(bool on);

    // Shows the picker's rows again (after its controller changed them).
    void redraw();

Q_SIGNALS:
    void changed();

private:
    void addClicked();
    void removeClicked();

    MediaDirPicker m_ownPicker;
    MediaDirPicker *m_picker = &m_ownPicker;
    QTreeWidget *m_list = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QString m_start;
};

} // namespace au
