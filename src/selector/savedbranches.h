// The saved branches file (`Auralith.tv1`): the artist and album values of the last built tree, so a
// start-up build may skip those scans. Sections "[Config]" (Version, TypeTagFile), "[Artist]", "[Album]",
// one value per line; TypeTagFile is the display mode the values were read in, or -2 when they are stale.
#pragma once
#include <QString>
#include <QStringList>

namespace au {

class SavedBranches {
public:
    // The file of the open profile, beside its configuration.
    static QString defaultPath();
    explicit SavedBranches(QString path = defaultPath()) : m_path(std::move(path)) {}
    const QString &path() const { return m_path; }

    // The lines of the file for these values. A value that the reading would drop or take for a section
    // (first character ";", "'" or "[", or one holding a line end) cannot be stored: the mode is written
    // as -2 then, so the next build scans again.
    static QStringList linesFor(int mode, const QStringList &artists, const QStringList &albums);
    // Writes the file atomically; a failure is reported and leaves the old file whole.
    bool save(int mode, const QStringList &artists, const QStringList &albums);
    // The save at exit and by "Enregistrer maintenant": a file that says -2 keeps saying it.
    bool saveKeepingStale(int mode, const QStringList &artists, const QStringList &albums);
    // After a rename, move or copy of a media file: an existing file's mode becomes -2.
    bool markStale();
    bool remove();
    bool exists() const;

    // The recorded mode; -1 when missing or unreadable.
    int recordedMode() const;
    // The values of "Artist" or "Album" when they may serve a build in `mode`; false when the build must
    // scan (no file, stale, another mode, no lines).
    bool load(const QString &section, int mode, QStringList &values) const;

private:
    QString m_path;
};

} // namespace au
