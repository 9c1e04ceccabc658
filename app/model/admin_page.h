#pragma once

#include <QList>

#include "app/utils/json.h"

namespace vesk {

// One page of a paged admin list as the backend answers it: {"data": [...], "current_page",
// "last_page"}.
struct AdminPage {
    // The record objects; empty when "data" is absent or null.
    Json data = Json::array();
    // 1 when absent or null.
    qint64 currentPage = 1;
    qint64 lastPage = 1;

    // Raises JsonTypeError when `object` is not an object, "data" not an array or a page
    // number not an integer.
    static AdminPage fromJson(const Json& object);

    // The records of "data", each read by Record::fromJson.
    template <typename Record>
    QList<Record> records() const {
        QList<Record> list;
        list.reserve(static_cast<qsizetype>(data.size()));
        for (const Json& element : data)
            list.append(Record::fromJson(element));
        return list;
    }
};

}  // namespace vesk
