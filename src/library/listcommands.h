// The commands that work on the lines of the media file list without reading any file: sorting by a
// column (sizes as 64-bit numbers, dates in calendar order, other columns as text), moving the selected
// lines up or down, and the states of the two move keys. Pure functions over rows, so the list model
// applies the order they compute and the tests run without a window.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

namespace au {

enum class SortKind { Text, Number, Date };

// "Taille" sorts by number, "Date création" and "Date modif." by date, every other column as text.
SortKind sortKindOfHeader(const QString &header);

// The key of a date cell: YYYYMMDDhhmmss, read from "dd/MM/yyyy" with an optional " hh:mm[:ss]"; empty
// when the text is no date.
QString dateSortKey(const QString &text);

// The order of the rows once sorted on `cells` (one text a row): a permutation, row i of the result
// being row order[i] of the input. Equal keys keep their order. Numbers: a cell that is not a number
// comes first, then the numbers by value (64-bit, so sizes of 10 GB and more sort right). Dates: a cell
// that is not a date takes the key of the row before it (the first row: 30/12/1899). Text: French
// order (base/collation.h), whatever the locale.
QVector<int> sortOrder(const QStringList &cells, SortKind kind, bool descending);

// Moves every selected row up (or down) by one, exchanging it with its neighbour; nothing happens when
// the first (last) selected row is already at the top (bottom). `selected` is updated to follow the rows;
// `order` receives the permutation (as sortOrder's). False when nothing moved.
bool moveSelection(QVector<bool> &selected, bool up, QVector<int> &order);

struct MoveStates {
    bool up = false, down = false;
};
// The move keys: only in list modes "/0", "/1", "/2" and for a playlist (`playlistShown`); up when the
// first selected row is not the first, down when the last selected row is not the last.
MoveStates moveStates(const QString &listMode, bool playlistShown, const QVector<bool> &selected);

} // namespace au
