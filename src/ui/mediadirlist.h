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

    MediaDirPicker &picker() { return m_picker; }
    void load(const QStringList &dirs);
    QStringList directories() const { return m_picker.directories(); }
    // Where the folder chooser starts (the current media directory).
    void setStartDirectory(const QString &dir) { m_start = dir; }
    void setEditable(bool on);

Q_SIGNALS:
    void changed();

private:
    void redraw();
    void addClicked();
    void removeClicked();

    MediaDirPicker m_picker;
    QTreeWidget *m_list = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QString m_start;
};

} // namespace au
