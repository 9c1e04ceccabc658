/*
 * Composes a plain-text message and hands it either to an SMTP relay through libcurl or to a
 * folder as a file; an empty smtpUrl selects the folder. send() composes before it chooses, so the
 * header check in compose() covers both routes. A transfer that libcurl reports as failed, or an
 * outbox write that does not flush, ends in an exception.
 */
#include "mail/mailer.h"

#include <curl/curl.h>
#include <sodium.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace vesk::backend {

namespace {

// The address inside "Name <address>", or the text itself.
std::string bareAddress(const std::string& mailbox) {
    const auto open = mailbox.rfind('<');
    const auto close = mailbox.rfind('>');
    if (open != std::string::npos && close != std::string::npos && close > open) {
        return mailbox.substr(open + 1, close - open - 1);
    }
    return mailbox;
}

// A line break would end the header early, and the rest of the value would be read as further
// headers or as the body.
bool safeHeaderValue(const std::string& text) {
    return text.find_first_of("\r\n") == std::string::npos;
}

std::string dateHeader() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[64];
    // The fixed +0000 holds because gmtime_r filled the fields in UTC. %a and %b follow the
    // process locale; mail dates need the English names that the default "C" locale gives.
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text;
}

// Refers to the message without copying it, so the message must outlive the transfer.
struct Upload {
    const std::string& bytes;
    std::size_t sent = 0;
};

// libcurl calls this repeatedly until it returns 0, and `sent` carries the position between calls.
// A 100-byte message read through a 64-byte buffer goes out as 64, 36 and then 0 bytes.
std::size_t readUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto& upload = *static_cast<Upload*>(user);
    const std::size_t n = std::min(size * count, upload.bytes.size() - upload.sent);
    std::memcpy(buffer, upload.bytes.data() + upload.sent, n);
    upload.sent += n;
    return n;
}

}  // namespace

std::string Mailer::compose(const std::string& to, const std::string& subject,
                            const std::string& text) const {
    if (!safeHeaderValue(to) || !safeHeaderValue(subject) || !safeHeaderValue(settings_.from)) {
        throw std::runtime_error("a mail header value with a line break");
    }
    // The empty line after the last header separates headers from body. The text goes out
    // unencoded, which is why the headers announce 8bit and UTF-8.
    return "Date: " + dateHeader() + "\r\nFrom: " + settings_.from + "\r\nTo: " + to +
           "\r\nSubject: " + subject +
           "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n"
           "Content-Transfer-Encoding: 8bit\r\n\r\n" +
           text + "\r\n";
}

void Mailer::send(const std::string& to, const std::string& subject,
                  const std::string& text) const {
    const auto message = compose(to, subject, text);
    if (settings_.smtpUrl.empty()) {
        putInOutbox(message);
    } else {
        sendThroughRelay(to, message);
    }
}

void Mailer::sendThroughRelay(const std::string& to, const std::string& message) const {
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                   curl_easy_cleanup);
    if (!curl) {
        throw std::runtime_error("cannot start the mail transfer");
    }
    // libcurl keeps only the pointer to this list, so it has to live until curl_easy_perform
    // returns.
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(
        curl_slist_append(nullptr, bareAddress(to).c_str()), curl_slist_free_all);
    Upload upload{message};
    const auto from = bareAddress(settings_.from);
    curl_easy_setopt(curl.get(), CURLOPT_URL, settings_.smtpUrl.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, recipients.get());
    // STARTTLS whenever the relay offers it; smtps:// URLs are encrypted from the start.
    curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    // Limits the whole transfer to 30 seconds, because send() blocks its caller meanwhile.
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 30L);
    // Keeps libcurl from using signals for timeouts, which does not suit a process with several
    // threads.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    const CURLcode result = curl_easy_perform(curl.get());
    if (result != CURLE_OK) {
        throw std::runtime_error(std::string("the mail relay refused the message: ") +
                                 curl_easy_strerror(result));
    }
}

void Mailer::putInOutbox(const std::string& message) const {
    namespace fs = std::filesystem;
    // Only a folder created here gets owner-only rights; an existing one keeps its mode.
    if (!fs::exists(settings_.outbox)) {
        fs::create_directories(settings_.outbox);
        fs::permissions(settings_.outbox, fs::perms::owner_all);
    }
    // The time in the name counts whole seconds, so the random part keeps messages of the same
    // second apart. Eight bytes make 16 hex digits, and the buffer has one more place for the
    // terminating zero.
    unsigned char random[8];
    randombytes_buf(random, sizeof random);
    char hex[sizeof random * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, random, sizeof random);
    const auto name = std::to_string(std::time(nullptr)) + "-" + hex;
    // Written aside and renamed, so a reader never finds half a message.
    const auto partial = settings_.outbox / ("." + name + ".part");
    {
        std::ofstream file(partial, std::ios::binary);
        // The mode is narrowed while the file is still empty, before any of the message is
        // written.
        fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write);
        file << message;
        // Flushing brings a write error, such as a full disk, to light before the rename publishes
        // the file.
        if (!file.flush()) {
            throw std::runtime_error("cannot write to the outbox " + settings_.outbox.string());
        }
    }
    // The stream is closed by the end of its block. Both names lie in the same folder, so the
    // rename replaces nothing but the name and happens in one step.
    fs::rename(partial, settings_.outbox / (name + ".eml"));
}

}  // namespace vesk::backend
