#pragma once

#include <QString>

namespace vesk {

// The text of the catalogue entry whose English is `english` (an entry of
// AppLocalizations.qml), in the language in force: C++ reads the same translations the
// interface shows. A text the catalogue lacks stays English.
QString catalogueText(const char* english);

}  // namespace vesk
