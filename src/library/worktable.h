// The maximum number of media files, which bounds every list and search, and the work table: the
// process-wide 1-based table of paths used to rebuild the media file list and to gather search results.
#pragma once
#include <QString>
#include <QStringList>

namespace au {

inline constexpr int kMediaCountMaxiHigh = 32730;
inline constexpr int kMediaCountMaxiLow = 1000;

// `Media_View_CountMaxi` as read from the common settings file: a 16-bit number (a text that does not
// convert gives 32,730), then 0 or less gives 32,730, under 1,000 gives 1,000, over 32,730 gives 32,730.
int mediaCountMaxiFromText(QStringView text);

// The maximum in force: the size the tables were given, else the common settings' value.
int maxMediaFiles();

class WorkTable {
public:
    int capacity() const { return m_capacity; }
    int count() const { return int(m_paths.size()); }
    // 1-based, as every caller counts.
    QString at(int i) const { return i >= 1 && i <= count() ? m_paths[i - 1] : QString(); }
    const QStringList &paths() const { return m_paths; }
    void clear() { m_paths.clear(); }
    // False, and nothing stored, once the table is full.
    bool append(const QString &path);
    void setCapacity(int capacity);

private:
    QStringList m_paths;
    int m_capacity = 3600;
};

WorkTable &workTable();

// Start-up: sizes the tables to `asked`; when the memory cannot be had the size is lowered by steps of
// 250 and the user is told once. Returns the size obtained, which becomes the maximum.
int allocateTables(int asked);

} // namespace au
