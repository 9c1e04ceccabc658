/*
 * Looks English texts up in the installed translators, under the AppLocalizations context.
 */
#include "app/desktop/catalogue_text.h"

#include <QCoreApplication>

namespace vesk {

QString catalogueText(const char* english) {
    return QCoreApplication::translate("AppLocalizations", english);
}

}  // namespace vesk
