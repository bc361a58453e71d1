/*
 * Builds the start-up splash: a frameless white panel centred on the primary screen, showing the
 * application icon, the title, the version, the platform and a status line. Start-up code writes
 * its progress through `setStatus`. No caller has to close the window: a timer polls the app shell
 * and closes the splash once the shell is gone or has finished loading.
 */
#include "ui/demarre.h"

#include "app/appshell.h"
#include "base/product.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QSysInfo>
#include <QTimer>
#include <QVBoxLayout>

namespace au {

Demarre::Demarre(QWidget *parent)
    // Not above every window: a box of start-up must show over it (the prompter also sets it aside).
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Demarre"));
    setWindowTitle(QStringLiteral("Démarrage"));
    setAutoFillBackground(true);
    // The white background and black text are fixed, so the panel looks the same whatever the
    // system palette is.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    auto *icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignCenter);
    auto *name = new QLabel(product::programTitle, this);
    QFont f = name->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    name->setFont(f);
    name->setAlignment(Qt::AlignCenter);
    // For example, major 3, minor 1 and revision 4 give "Version 3.1.4 ", and the stage suffix
    // follows the trailing space.
    auto *version = new QLabel(QStringLiteral("Version %1.%2.%3 ").arg(product::major).arg(product::minor).arg(product::revision)
                                   + product::stageSuffix(),
                               this);
    auto *platform = new QLabel(QStringLiteral("Plate forme ") + QSysInfo::prettyProductName(), this);
    auto *loading = new QLabel(QStringLiteral("Chargement en cours..."), this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LblStatus"));
    for (QLabel *l : {version, platform, loading, m_status}) {
        l->setAlignment(Qt::AlignCenter);
        l->setTextFormat(Qt::PlainText); // the start-up steps name files
    }
    for (QWidget *w : std::initializer_list<QWidget *>{icon, name, version, platform, loading, m_status})
        layout->addWidget(w);
    resize(420, 240);
    // With no primary screen the window keeps its default position.
    if (QScreen *s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    m_timer = new QTimer(this);
    // The timer polls the shell every 5 ms, so the splash disappears almost as soon as loading
    // stops.
    m_timer->setInterval(5);
    connect(m_timer, &QTimer::timeout, this, &Demarre::closeWhenLoaded);
    m_timer->start();
}

void Demarre::setStatus(const QString &text)
{
    m_status->setText(text);
    // `repaint` paints at once instead of queueing an update, so each step's text shows even while
    // start-up work keeps the event loop busy.
    m_status->repaint();
}

QString Demarre::status() const { return m_status->text(); }

void Demarre::closeWhenLoaded()
{
    AppShell *shell = appShell();
    // A missing shell counts as finished, so the splash never waits on a shell that does not
    // exist.
    if (!shell || !shell->loading()) {
        m_timer->stop();
        close();
    }
}

} // namespace au
