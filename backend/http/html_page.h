#pragma once

#include <string>
#include <string_view>

namespace vesk::backend {

// Small self-contained HTML pages for the browser (checkout and its return pages).
class HtmlPage {
public:
    static std::string escape(std::string_view text);
    // `bodyHtml` is trusted markup; put outside text through escape().
    static std::string render(std::string_view title, std::string_view bodyHtml);
};

}  // namespace vesk::backend
