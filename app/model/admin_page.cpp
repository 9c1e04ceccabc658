/*
 * Reads the envelope of a paged list; the elements of "data" are not looked at until records()
 * converts them.
 */
#include "app/model/admin_page.h"

#include "app/model/json_fields.h"

namespace vesk {

AdminPage AdminPage::fromJson(const Json& object) {
    const JsonFields fields(object, "AdminPage");
    AdminPage page;
    const Json& data = fields.member("data");
    if (!data.is_null()) {
        if (!data.is_array())
            throw JsonTypeError(QStringLiteral("AdminPage: \"data\" must be an array"));
        // Skipped for null, which leaves the empty array that records() can iterate.
        page.data = data;
    }
    page.currentPage = fields.optionalInteger("current_page").value_or(1);
    page.lastPage = fields.optionalInteger("last_page").value_or(1);
    return page;
}

}  // namespace vesk
