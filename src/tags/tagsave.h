// The procedures through which the program saves tags into media files: SaveTagFm (the ID3v2 then the
// ID3v1 part of a mode mask, with a command-journal record for each), SaveMp3TagV2 (a backup copy
// "<file>.RenTmp", the ID3v2 values of a record, the rewrite), the names of the tag modes and the in-use
// test that guards every rewrite (the players of the program first, then the kernel).
#pragma once
#include "tags/taginfo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace au {

// Tag modes: the display modes of the media file list and the bits of a save mask.
enum TagMode : int {
    TagFmInconnu = -1,
    TagCurrent = -2,
    TagFmFileName = 0,
    TagFmMp3V1 = 1,
    TagFmMp3V2 = 2,
    TagFmOgg = 4,
};
// The label ("mode Tag ID3 v1") or the key ("TagFmMp3V1") of a mode; empty for any other number.
QString TagModeText(int mode, bool label);

// A picture waiting for the next ID3v2 save (the file information dialog fills the list).
struct PendingPicture {
    QByteArray data;   // empty: the picture of that type is removed
    int encoding = 0;
    QString mime;
    int type = 3;
    QString description;
    bool write = true;
};

// Changes to the tag itself that an ID3v2 save makes before the record's values, in the same rewrite:
// a whole tag taken from another file put in place of the file's own (the transplant), then frames of
// that tag removed (1-based numbers, each with its identifier, which must match).
struct Id3v2TagEdits {
    QByteArray transplant;
    QList<int> removeFrames;
    QStringList removeNames;
    bool empty() const { return transplant.isEmpty() && removeFrames.isEmpty(); }
};

// What the procedures ask of the higher layers; the session fills them (MainSession).
struct TagSaveHooks {
    // True when a player of the program has the file open (the main player, the external windows).
    std::function<bool(const QString &path)> openInPlayers;
    // The display mode of the media file list (`Media_View_File`), and the refresh of a file's row.
    std::function<int()> displayMode;
    std::function<void(const QString &path)> refreshRow;
};
TagSaveHooks &tagSaveHooks();

// Outcome of one part of a save.
enum TagSaveStatus : int {
    TagSaved = 0,
    TagRefused = -1,    // a right, the file in use, not MPEG audio, a refusal shown by the writer
    TagSkipped = -2,    // not an MP3 file and other files are not allowed
    TagNotWritten = -3, // the writer declined without an error number (its message was shown)
};

struct TagSaveResult {
    int written = 0; // parts written
    int failed = 0;  // parts refused or failed
    int skipped = 0; // parts skipped for the file's type
    int error = 0;   // the first old error number of a failed part, else 0
    bool ok() const { return failed == 0 && skipped == 0; }
};

// Saves the parts of `mask`, highest first (2 then 1): mode 2 the ID3v2 tag (SaveMp3TagV2), mode 1 the
// ID3v1 block (EnrMp3Tag). A file whose extension is not "mp3" is written only with `allowNoMp3` (the
// console setting `GlobSecuEnrTagNoMP3`), and the ID3v2 tag only into MPEG audio whatever that says.
// Each part needs its right (`GlobSecuEnrTagMP3V1`, `GlobSecuEnrTagMP3V2`). A part written adds its
// record to the command journal; a part of a mode without writer (4) adds its record and writes nothing.
TagSaveResult SaveTagFm(const QString &path, int mask, const TagInfo &info, bool allowNoMp3,
                        std::vector<PendingPicture> *pictures = nullptr, const Id3v2TagEdits *edits = nullptr);

// Writes the record's ID3v2 values into the file's tag (`write`) or deletes the tag (!`write`). The file
// is first copied to "<file>.RenTmp"; a failed copy stops the save. Pending pictures marked to be written
// go into the tag and the list is emptied; `edits` are applied first. Returns TagSaved, a negative
// TagSaveStatus or the old error number of the failed rewrite.
int SaveMp3TagV2(const QString &path, const TagInfo &info, bool write, std::vector<PendingPicture> *pictures = nullptr,
                 const Id3v2TagEdits *edits = nullptr);

// Removes the ID3v1 block at the end of the file (the rest is kept byte for byte); needs the right
// `GlobSecuEnrTagMP3V1`. A file without a block is left alone. Returns TagSaved, TagRefused or the old
// error number of the failed rewrite (shown).
int RemoveMp3TagV1(const QString &path);

// True when one of the files is open in a player of the program or in any process; the first such file
// is named in a warning that tells `procedure` (empty: "IsFichierUtilise1"). A file that cannot be
// examined goes to the error report and counts as in use.
bool IsFichierUtilise1(const QStringList &files, const QString &procedure = QString());

// The name of the backup copy a tag save makes of `path`: "<file>.RenTmp", cut (with a mark of the whole
// name) when that would pass the length of a file name.
QString tagSaveBackupName(const QString &path);

// True when the file holds MPEG audio (after an ID3v2 tag when there is one), the only kind of file an
// ID3v2 tag is put in front of.
bool holdsMpegAudio(const QString &path);

} // namespace au
