/*
 * Sets the cap on how many media paths the shared work table holds. The cap comes from
 * `allocateTables` once it has run, and from the configuration before that. `allocateTables`
 * lowers the request until the table's storage can be reserved.
 */
#include "library/worktable.h"

#include "base/product.h"
#include "base/text.h"
#include "config/commonsettings.h"
#include "config/configuration.h"
#include "platform/prompter.h"
#include "platform/services.h"

#include <cmath>
#include <new>

namespace au {

namespace {
int &allocatedMax()
{
    static int n = 0;
    return n;
}
} // namespace

// Example: "2500.5" rounds half-even to 2500 and is kept. "-3", text that does not parse, and
// values outside the 16-bit range all give kMediaCountMaxiHigh.
int mediaCountMaxiFromText(QStringView text)
{
    bool ok = false;
    const double v = trimBlanks(text).toDouble(&ok);
    qint64 n = kMediaCountMaxiHigh;
    if (ok && std::isfinite(v)) {
        const qint64 r = roundHalfEven(v);
        if (r >= -32768 && r <= 32767)
            n = r;
    }
    if (n <= 0)
        return kMediaCountMaxiHigh;
    if (n < kMediaCountMaxiLow)
        return kMediaCountMaxiLow;
    return int(qMin<qint64>(n, kMediaCountMaxiHigh));
}

int maxMediaFiles()
{
    // After `allocateTables` has run, its size replaces the configured value.
    if (allocatedMax() > 0)
        return allocatedMax();
    // Asked for every line of a listing: derived again only when the configuration changed.
    static int cached = 3600;
    // This starts at a value the generation counter is not expected to hold, so the first call
    // reads the configuration.
    static quint64 generation = ~quint64(0);
    if (config().generation() == generation)
        return cached;
    generation = config().generation();
    cached = 3600;
    if (config().has(cmu::NbMaxiChansons)) {
        const qint64 n = config().number(cmu::NbMaxiChansons);
        if (n > 0)
            cached = int(qBound(qint64(kMediaCountMaxiLow), n, qint64(kMediaCountMaxiHigh)));
    }
    return cached;
}

bool WorkTable::append(const QString &path)
{
    // Once the table is full, further paths are refused and `false` is returned.
    if (count() >= m_capacity)
        return false;
    m_paths.append(path);
    return true;
}

void WorkTable::setCapacity(int capacity)
{
    m_capacity = capacity;
    // Lowering the capacity drops the paths beyond it before reserving.
    if (m_paths.size() > capacity)
        m_paths.resize(capacity);
    m_paths.reserve(capacity);
}

WorkTable &workTable()
{
    // The table is created on first use with the capacity the configuration gives at that moment.
    static WorkTable t = [] {
        WorkTable w;
        w.setCapacity(maxMediaFiles());
        return w;
    }();
    return t;
}

int allocateTables(int asked)
{
    int size = asked;
    // Example: asking for 10000 when two reservations fail ends at 9500. Each failed attempt
    // lowers the size by 250.
    while (size > 0) {
        try {
            workTable().setCapacity(size);
            break;
        } catch (const std::bad_alloc &) {
            size -= 250;
        }
    }
    // Even when every attempt fails, the capacity recorded in `allocatedMax` is at least 1.
    if (size < 1)
        size = 1;
    allocatedMax() = size;
    if (size != asked && services().prompter)
        services().prompter->message(QStringLiteral(" Le nombre maximun de fichiers média géré est porté à : ")
                                         + QString::number(size) + QStringLiteral("\n au lieu de ")
                                         + QString::number(asked),
                                     Box::OkOnly | Box::Exclamation, product::title(QStringLiteral("Erreur RAM")));
    return size;
}

} // namespace au
