// The splash window shown while the program starts: version, platform, and a status line that start-up
// writes. A 5 ms timer closes it as soon as loading has ended.
#pragma once
#include <QWidget>

class QLabel;
class QTimer;

namespace au {

class Demarre : public QWidget {
    Q_OBJECT
public:
    explicit Demarre(QWidget *parent = nullptr);
    void setStatus(const QString &text);
    QString status() const;

private:
    void closeWhenLoaded();
    QLabel *m_status = nullptr;
    QTimer *m_timer = nullptr;
};

} // namespace au
