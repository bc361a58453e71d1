// Windows-1252, the single-byte code page of the files and tags the older versions of the program wrote.
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace au {

QString decodeCp1252(QByteArrayView bytes);
// Characters outside the code page become `fallback`.
QByteArray encodeCp1252(QStringView text, char fallback = '?');
bool fitsCp1252(QStringView text);
bool isValidUtf8(QByteArrayView bytes);

} // namespace au
