#pragma once

#include <filesystem>
#include <string>

namespace vesk::backend {

// Sends the backend's mail (password-reset links): through an SMTP relay when one is
// configured (libcurl), otherwise into an outbox folder, one .eml file per message, readable
// by the backend's user only, so an operator without a relay (and the demo) can still read it.
class Mailer {
public:
    struct Settings {
        std::string smtpUrl;  // smtp:// or smtps://, with credentials if the relay needs them
        std::string from;
        std::filesystem::path outbox;
    };

    explicit Mailer(Settings settings) : settings_(std::move(settings)) {}

    // Throws std::runtime_error when the message could not be handed on.
    void send(const std::string& to, const std::string& subject, const std::string& text) const;

private:
    std::string compose(const std::string& to, const std::string& subject,
                        const std::string& text) const;
    void sendThroughRelay(const std::string& to, const std::string& message) const;
    void putInOutbox(const std::string& message) const;

    Settings settings_;
};

}  // namespace vesk::backend
