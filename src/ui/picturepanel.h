// The album picture below the selector: the picture that PictureCommands found for the line clicked or
// the file played, scaled to the area's width, and under it the panel "Fichiers images non trouvés:"
// with the five names looked for. A double click opens the file information dialog on the picture.
#pragma once
#include <QPixmap>
#include <QWidget>

class QLabel;

namespace au {

class PictureCommands;

class PicturePanel : public QWidget {
    Q_OBJECT
public:
    PicturePanel(PictureCommands &commands, QWidget *parent = nullptr);
    // Fills the main window's picture area, which then shows or hides with `ImgAssociated`.
    static PicturePanel *install(QWidget *pictureArea, PictureCommands &commands);

    // The picture as loaded (null when nothing is shown or the file cannot be decoded).
    const QPixmap &picture() const { return m_original; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void refresh();
    void scale();

    PictureCommands &m_commands;
    QLabel *m_picture = nullptr;
    QWidget *m_missing = nullptr;
    QLabel *m_lines[5] = {};
    QPixmap m_original;
};

} // namespace au
