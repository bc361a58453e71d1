/*
 * Keeps stored screens in one text file and three counters: current (the screen being viewed,
 * 1-based), count (screens in the file) and shown (the screen last displayed). Every operation
 * that touches screens loads the whole file, changes the vector and writes it all back through
 * save. store and eraseCurrent change current and count only after a successful write, while
 * navigation moves them without touching the file. A file that does not parse is deleted by
 * damaged() and the counters are reset. When the file's directory disappears the memory switches
 * itself off, and nothing in this class switches it on again.
 */
#include "library/screenmemory.h"

#include "base/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace au {

namespace {
constexpr int kMissing = 53;
constexpr int kMaxScreens = 32767; // the numbers are 16-bit

QString header(int n)
{
    return QLatin1Char('[') + QString::number(n) + QLatin1Char(']');
}

// Tests the directory that holds the file, not the file itself, so the memory works before its
// first screen is written.
bool directoryExists(const QString &file)
{
    return QFileInfo(QFileInfo(file).absolutePath()).isDir();
}
} // namespace

ScreenMemory::ScreenMemory(const QString &file)
    : m_file(file), m_enabled(!file.isEmpty() && directoryExists(file))
{
}

bool ScreenMemory::takeWarning()
{
    const bool w = m_warn;
    m_warn = false;
    return w;
}

void ScreenMemory::reset()
{
    // m_enabled is left as it is: the memory stays on with an empty history.
    m_current = m_count = m_shown = 0;
    if (!m_file.isEmpty() && QFileInfo::exists(m_file))
        QFile::remove(m_file);
}

bool ScreenMemory::parse(const QStringList &lines, QVector<StoredScreen> &out)
{
    out.clear();
    int i = 0;
    const int n = int(lines.size());
    while (i < n) {
        // Each record needs its four fixed lines and the next header in order, e.g. "[1]" then
        // "[2]"; an empty list parses as zero screens.
        if (i + 3 >= n || lines.at(i) != header(int(out.size()) + 1))
            return false;
        bool ok = false;
        const int k = lines.at(i + 3).toInt(&ok);
        // The count is checked against the lines left after the four fixed ones, so mid never runs
        // short: with 6 lines and i = 0, k may be at most 2.
        if (!ok || k < 0 || k > n - i - 4)
            return false;
        StoredScreen s;
        s.mode = lines.at(i + 1);
        s.playlist = lines.at(i + 2);
        s.paths = lines.mid(i + 4, k);
        out.append(s);
        if (out.size() > kMaxScreens)
            return false;
        i += 4 + k;
    }
    return true;
}

QStringList ScreenMemory::format(const QVector<StoredScreen> &screens)
{
    QStringList lines;
    for (int i = 0; i < screens.size(); ++i) {
        const StoredScreen &s = screens.at(i);
        lines << header(i + 1) << s.mode << s.playlist << QString::number(s.paths.size()) << s.paths;
    }
    return lines;
}

ScreenMemory::Result ScreenMemory::damaged()
{
    QFile::remove(m_file);
    m_current = m_count = m_shown = 0;
    return Result::Damaged;
}

ScreenMemory::Result ScreenMemory::load(QVector<StoredScreen> &out)
{
    out.clear();
    m_error = 0;
    if (!m_enabled)
        return Result::Nothing;
    if (!directoryExists(m_file)) {
        m_enabled = false;
        m_current = m_count = m_shown = 0;
        // m_warn takes m_warning, which is then cleared, so only the first disappearance raises
        // the warning that takeWarning hands out.
        m_warn = m_warning;
        m_warning = false;
        return Result::Vanished;
    }
    QStringList lines;
    int error = 0;
    if (!readTextLines(m_file, lines, &error)) {
        if (error == kMissing)
            return Result::Done; // a missing file holds no screen
        m_error = error;
        return Result::Failed;
    }
    if (!parse(lines, out))
        return damaged();
    return Result::Done;
}

ScreenMemory::Result ScreenMemory::save(const QVector<StoredScreen> &screens)
{
    if (!directoryExists(m_file)) {
        m_enabled = false;
        m_current = m_count = m_shown = 0;
        m_warn = m_warning;
        m_warning = false;
        return Result::Vanished;
    }
    int error = 0;
    if (!writeTextLinesAtomic(m_file, format(screens), &error)) {
        m_error = error;
        return Result::Failed;
    }
    return Result::Done;
}

ScreenMemory::Result ScreenMemory::store(const StoredScreen &screen)
{
    if (!m_enabled)
        return Result::Nothing;
    QVector<StoredScreen> screens;
    const Result r = load(screens);
    if (r != Result::Done)
        return r;
    // The file holds fewer screens than the counter says, so it cannot be trusted.
    if (screens.size() < m_current)
        return damaged(); // fewer screens on disk than counted
    // At the limit a new screen is not stored and the counters stay.
    if (m_current >= kMaxScreens)
        return Result::Nothing;
    // Drops the forward history: with current 2 of 5, screens 3 to 5 go, the new one becomes 3,
    // and then current = count = 3 and shown = 2.
    screens.resize(m_current);
    screens.append(screen);
    const Result w = save(screens);
    if (w == Result::Done) {
        m_shown = m_current;
        m_current = m_count = int(screens.size());
    }
    return w;
}

ScreenMemory::Result ScreenMemory::update(int number, const QString &mode, const QStringList &paths)
{
    QVector<StoredScreen> screens;
    if (const Result r = loadWith(number, screens); r != Result::Done)
        return r;
    // loadWith has already proved that `number` lies within 1..screens.size().
    StoredScreen &s = screens[number - 1];
    if (!mode.isEmpty())
        s.mode = mode;
    s.paths = paths;
    return save(screens);
}

ScreenMemory::Result ScreenMemory::read(int number, StoredScreen &out)
{
    if (!QFileInfo::exists(m_file))
        return Result::Nothing;
    QVector<StoredScreen> screens;
    if (const Result r = loadWith(number, screens); r != Result::Done)
        return r;
    out = screens.at(number - 1);
    return Result::Done;
}

ScreenMemory::Result ScreenMemory::loadWith(int number, QVector<StoredScreen> &screens)
{
    // A number past m_count gives Nothing even when the file holds more screens.
    if (!m_enabled || number < 1 || number > m_count)
        return Result::Nothing;
    const Result r = load(screens);
    if (r != Result::Done)
        return r;
    // A file shorter than the count gives Nothing here, not Damaged.
    return number > screens.size() ? Result::Nothing : Result::Done;
}

bool ScreenMemory::updatesBeforeRestore(const QString &listMode)
{
    return listMode != QLatin1String("/3") && listMode != QLatin1String("/4");
}

int ScreenMemory::goFirst()
{
    // Every move first records the screen being left in m_shown, so the caller knows which screen
    // to update before showing the new one.
    m_shown = m_current;
    if (m_current < 1)
        return 0;
    m_current = 1;
    return m_current;
}

int ScreenMemory::goPrevious(const QString &listMode)
{
    m_shown = m_current;
    if (m_current < 1)
        return 0;
    // In "/3" and "/4" the current number does not move back, so the current screen's own number
    // is returned.
    if (updatesBeforeRestore(listMode))
        m_current = std::max(1, m_current - 1);
    return m_current;
}

int ScreenMemory::goNext()
{
    m_shown = m_current;
    if (m_current >= m_count)
        return 0;
    return ++m_current;
}

int ScreenMemory::goLast()
{
    m_shown = m_current;
    if (m_count < 1)
        return 0;
    m_current = m_count;
    return m_current;
}

int ScreenMemory::eraseCurrent(Result *result)
{
    if (result)
        *result = Result::Nothing;
    // Needs at least two screens, so erasing never empties the memory.
    if (!m_enabled || m_count < 2 || m_current < 1 || m_current > m_count)
        return 0;
    QVector<StoredScreen> screens;
    Result r = load(screens);
    if (r == Result::Done) {
        if (m_current > screens.size())
            r = damaged();
        else {
            screens.remove(m_current - 1);
            r = save(screens);
        }
    }
    if (result)
        *result = r;
    if (r != Result::Done)
        return 0;
    // Erasing screen 3 of 4 shows 2 of 3; erasing 1 of 3 shows the new screen 1, which was 2.
    // Shown becomes 0, since the screen that was shown no longer exists.
    m_current = std::max(1, m_current - 1);
    m_count = int(screens.size());
    m_shown = 0;
    return m_current;
}

ScreenMemory::Result ScreenMemory::replacePath(const QString &oldPath, const QString &newPath)
{
    if (!m_enabled || m_count < 1 || oldPath.isEmpty() || oldPath == newPath || !QFileInfo::exists(m_file))
        return Result::Nothing;
    QVector<StoredScreen> screens;
    const Result r = load(screens);
    if (r != Result::Done)
        return r;
    bool changed = false;
    for (StoredScreen &s : screens)
        for (QString &p : s.paths)
            if (p == oldPath) {
                p = newPath;
                changed = true;
            }
    // Nothing when no path matched, so the file is left untouched.
    return changed ? save(screens) : Result::Nothing;
}

ScreenMemory::Result ScreenMemory::addPath(const QString &path, const QString &mode)
{
    if (!m_enabled || path.trimmed().isEmpty() || m_current < 1)
        return Result::Nothing;
    QVector<StoredScreen> screens;
    const Result r = load(screens);
    if (r != Result::Done)
        return r;
    if (m_current > screens.size())
        return damaged();
    StoredScreen &s = screens[m_current - 1];
    s.mode = mode;
    s.paths << path;
    return save(screens);
}

ScreenStates ScreenMemory::states(const QString &listMode) const
{
    ScreenStates s;
    if (!m_enabled)
        return s;
    // In "/3" and "/4" only Previous is enabled, matching goPrevious, which does not move back
    // there.
    if (updatesBeforeRestore(listMode)) {
        s.first = s.previous = m_current > 1;
        s.erase = m_count > 1;
        s.next = s.last = m_current < m_count;
    } else
        s.previous = true;
    return s;
}

bool ScreenMemory::menuEnabled() const
{
    // Off only when there is nowhere to go: current below 2 with no later screen, e.g. 1 of 1 or 0
    // of 0.
    return m_enabled && !(m_current < 2 && m_current >= m_count);
}

QString ScreenMemory::previousTip(const QString &listMode) const
{
    QString tip = QStringLiteral("Ecran précédent");
    // In "/3" the tip shows the current number, because Previous does not move back there;
    // otherwise 3 of 5 gives "(2/5)".
    if (listMode == QLatin1String("/3"))
        tip += QStringLiteral(" (%1/%2)").arg(m_current).arg(m_count);
    else if (m_current >= 2)
        tip += QStringLiteral(" (%1/%2)").arg(m_current - 1).arg(m_count);
    return tip;
}

QString ScreenMemory::eraseTip(const QString &listMode) const
{
    QString tip = QStringLiteral("Efface l'écran actuel");
    if (listMode != QLatin1String("/3") && m_count > 1)
        tip += QStringLiteral(" (%1/%2)").arg(m_current).arg(m_count);
    return tip;
}

QString ScreenMemory::nextTip(const QString &listMode) const
{
    QString tip = QStringLiteral("Ecran suivant");
    if (listMode != QLatin1String("/3") && m_current < m_count)
        tip += QStringLiteral(" (%1/%2)").arg(m_current + 1).arg(m_count);
    return tip;
}

} // namespace au
