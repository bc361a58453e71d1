// The collection's statistics ("Statistiques") without the window: seven counts computed step by step,
// each value redrawn as it grows, a stop between the steps, and the recount after a rebuild of the
// hierarchical selector. The media files are counted by the listing of every media directory itself,
// so the number is the one "Répertoires" lists.
#pragma once
#include <QString>

#include <array>
#include <functional>

namespace au {

class MediaList;

// What the counts need of the run: the selector lives above this folder.
struct StatisticsSources {
    std::function<int()> artists;          // the artist nodes of the hierarchical selector
    std::function<int()> albums;           // its album nodes
    std::function<void()> rebuildSelector; // the build with a full scan
};

class CollectionStatistics {
public:
    enum Row { MediaFiles, Artists, Albums, Pictures, MediaDirectories, Playlists, AudioCds };
    static constexpr int kRows = 7;

    // `list` is only handed to the listing engine; its lines are never touched.
    CollectionStatistics(MediaList &list, StatisticsSources sources);

    static QString caption(int row);
    // "-" until the row's step has run.
    QString value(int row) const { return row >= 0 && row < kRows ? m_values[size_t(row)] : QString(); }

    // The whole computation; returns when it is over (window events run meanwhile).
    void compute();
    // "Annu&ler": the steps not begun yet are skipped.
    void cancel() { m_cancel = true; }
    // "&Reconstruire": the selector rebuilt with a full scan, then the computation again.
    void rebuild();

    bool running() const { return m_running; }
    bool closeEnabled() const { return !m_running; }   // "&Fermer"
    bool cancelEnabled() const { return m_running; }   // "Annu&ler"
    bool rebuildEnabled() const { return !m_running; } // "&Reconstruire"

    // The window redraws a value, or its buttons.
    std::function<void(int row)> valueChanged;
    std::function<void()> stateChanged;

private:
    void set(int row, const QString &text);
    void pump();

    MediaList &m_list;
    StatisticsSources m_sources;
    std::array<QString, kRows> m_values;
    bool m_cancel = false;
    bool m_running = false;
};

} // namespace au
