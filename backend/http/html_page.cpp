/*
 * Builds whole HTML documents as strings, with the style sheet inline. message() wraps plain text
 * in markup and hands it to render(), which puts the page frame around it. Text is escaped where
 * it enters markup: render() does so for the title, but inserts the body as it stands.
 */
#include "http/html_page.h"

namespace vesk::backend {

// Also replaces both kinds of quote, so the result fits inside a quoted attribute as well as
// between tags. Use it once per insertion: a second pass would replace the ampersands that the
// first one wrote.
std::string HtmlPage::escape(std::string_view text) {
    std::string out;
    // A lower bound: the result is longer as soon as one character is replaced.
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::string HtmlPage::render(std::string_view title, std::string_view bodyHtml) {
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>";
    page += escape(title);
    page +=
        "</title><style>"
        "body{font-family:system-ui,sans-serif;background:#f3f5f9;margin:0;padding:48px 16px;"
        "color:#1c2333}"
        "main{max-width:420px;margin:0 auto;background:#fff;border-radius:12px;padding:32px;"
        "box-shadow:0 2px 12px rgba(0,0,0,.08)}"
        "h1{font-size:22px;margin:0 0 16px}.price{font-size:28px;font-weight:600;margin:8px 0}"
        ".muted{color:#5b6478}form{display:inline}"
        "button{font-size:16px;padding:10px 20px;border-radius:8px;border:0;cursor:pointer;"
        "margin:16px 8px 0 0}#pay-button{background:#1e66f5;color:#fff}"
        "#cancel-button{background:#e6e9ef;color:#1c2333}"
        "</style></head><body><main>";
    page += bodyHtml;
    page += "</main></body></html>\n";
    return page;
}

std::string HtmlPage::message(std::string_view title, std::string_view text) {
    // The title goes to render() unescaped because render() escapes it itself; the heading is body
    // markup and needs its own escape.
    return render(title,
                  "<h1>" + escape(title) + "</h1><p class=\"muted\">" + escape(text) + "</p>");
}

}  // namespace vesk::backend
