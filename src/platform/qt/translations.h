// Qt's own texts in French: the buttons of standard boxes, the file and colour dialogs, the context
// menus of text fields. Loaded from the Qt translations installed on the system.
#pragma once

namespace au {

// Installs Qt's French catalogues into the running application; false when none could be loaded (the
// standard dialogs then stay in Qt's English).
bool installQtFrenchTranslations();

} // namespace au
