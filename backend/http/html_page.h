#pragma once

#include <string>
#include <string_view>

namespace vesk::backend {

// Small self-contained HTML pages for the browser (checkout, its return pages, password reset).
class HtmlPage {
public:
    static std::string escape(std::string_view text);
    // `bodyHtml` is trusted markup; put outside text through escape().
    static std::string render(std::string_view title, std::string_view bodyHtml);
    // A page with a heading and one line of text, both plain text.
    static std::string message(std::string_view title, std::string_view text);
};

}  // namespace vesk::backend
