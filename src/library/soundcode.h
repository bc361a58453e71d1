// The sound code of a text: four characters that texts sounding alike share, for the search by sound.
// The first character is kept as it is (upper-cased); of the rest, A E I O U Y H and W are dropped and
// every other letter gives a digit of its group, a digit being kept only the first time it comes
// (anywhere, not only next to itself); the code is cut or padded with blanks to four characters.
// "Robert" and "Rupert" give "R163", "Barbara" gives "B61 ", a blank text gives "".
#pragma once
#include <QString>

namespace au {

QString soundCode(QStringView text);

} // namespace au
