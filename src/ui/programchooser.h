// A path box with its chooser button: an external program (open-file dialog over every file), a folder,
// or a data file. The text is red while it names nothing that exists; a cancelled chooser leaves it.
#pragma once
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace au {

class PathChooser : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Program, Folder, DataFile };
    explicit PathChooser(Kind kind, QWidget *parent = nullptr);

    QString text() const;
    // Fills the box without telling `edited`.
    void setText(const QString &text);
    // For a data file: the file name offered and the filter ("Données (*.ini)").
    void setFileChoice(const QString &name, const QString &filter);
    QLineEdit *edit() const { return m_edit; }

Q_SIGNALS:
    void edited(const QString &text);

private:
    void recolour();
    void browse();

    Kind m_kind;
    QLineEdit *m_edit = nullptr;
    QToolButton *m_button = nullptr;
    QString m_fileName;
    QString m_filter;
};

} // namespace au
