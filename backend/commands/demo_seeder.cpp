/*
 * Fills a database with sample plans, servers and a demo account. The run prepares the schema,
 * opens one connection and does all three steps in one transaction, committed at the end. Each
 * step looks for what is already there by plan key, server name, or email address and adds only
 * what is missing, so the command can be repeated. Server keys and identifiers are random, as are
 * the sign-in code and, unless the environment supplies one, the password.
 */
#include "commands/demo_seeder.h"

#include <sodium.h>

#include <cctype>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "model/device_repository.h"
#include "model/plan_repository.h"
#include "model/server_repository.h"
#include "model/user_repository.h"
#include "security/password_hasher.h"
#include "security/secret_token.h"
#include "security/uuid_v4.h"
#include "storage/db_transaction.h"
#include "storage/schema_migrations.h"

namespace vesk::backend {

namespace {

constexpr std::int64_t kGiB = 1024LL * 1024 * 1024;
constexpr std::int64_t kMiB = 1024LL * 1024;

struct SampleServer {
    const char* name;
    const char* country;
    const char* flag;
    const char* host;
    const char* paymentType;
    bool available;
    std::int64_t trafficUsed;
    const char* notes;
};

// The entries are filled by position, so their order must follow the fields of SampleServer. The
// index of an entry also matters, because seedServers cycles through the list for extra servers.
const std::vector<SampleServer>& sampleServers() {
    static const std::vector<SampleServer> servers = {
        {"Frankfurt", "Germany", "🇩🇪", "de1.vpn.example", "free", true, 3 * kGiB / 2, ""},
        {"Amsterdam", "Netherlands", "🇳🇱", "nl1.vpn.example", "paid", true, 12 * kGiB, ""},
        {"New York", "United States", "🇺🇸", "us1.vpn.example", "paid", true, 40 * kGiB, ""},
        {"Tokyo", "Japan", "🇯🇵", "jp1.vpn.example", "free", false, 0, "Under maintenance"},
    };
    return servers;
}

// An X25519 public key in the form REALITY configurations carry (URL-safe base64, no padding).
std::string realityPublicKey() {
    // The secret half is dropped when the function returns, so no one can run a server that
    // matches this key; the value only has the right form.
    unsigned char secret[crypto_scalarmult_SCALARBYTES];
    unsigned char publicKey[crypto_scalarmult_BYTES];
    randombytes_buf(secret, sizeof secret);
    crypto_scalarmult_base(publicKey, secret);
    constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    // The length macro counts the ending zero: 32 key bytes become 43 characters without padding,
    // so the buffer holds 44.
    char text[sodium_base64_ENCODED_LEN(sizeof publicKey, kVariant)];
    sodium_bin2base64(text, sizeof text, publicKey, sizeof publicKey, kVariant);
    return text;
}

std::string shortId() {
    unsigned char bytes[4];
    randombytes_buf(bytes, sizeof bytes);
    // Two hex digits per byte and the ending zero: 4 bytes need 9 characters and give a text of 8.
    char text[sizeof bytes * 2 + 1];
    sodium_bin2hex(text, sizeof text, bytes, sizeof bytes);
    return text;
}

// Joins the sample's own values with settings common to all samples. Each call draws a new key,
// short id and UUID, so servers built from the same sample still differ in these.
ServerFields serverFields(const SampleServer& sample) {
    ServerFields fields;
    fields.name = sample.name;
    fields.host = sample.host;
    fields.port = 443;
    fields.type = "tcp";
    fields.certDomain = "www.microsoft.com";
    fields.sni = "www.microsoft.com";
    fields.fingerprint = "chrome";
    fields.publicKey = realityPublicKey();
    fields.shortId = shortId();
    fields.notes = sample.notes;
    fields.country = sample.country;
    fields.flag = sample.flag;
    fields.paymentType = sample.paymentType;
    fields.available = sample.available;
    fields.trafficUsed = sample.trafficUsed;
    fields.trafficLimit = 100 * kGiB;
    fields.uuid = makeUuidV4();
    fields.ptype = "vless";
    fields.security = "reality";
    fields.flow = "xtls-rprx-vision";
    fields.encryption = "none";
    fields.sshVlessFlow = "xtls-rprx-vision";
    return fields;
}

// A plan whose key exists is left as it is, so changes made to it since an earlier run survive.
// The count covers new plans only.
int seedPlans(PlanRepository& plans) {
    const std::vector<PlanFields> samples = {
        {"free", "Free", 0, "usd", "", "", 10 * kGiB},
        {"premium_monthly", "Premium Monthly", 999, "usd", "month", "price_demo_premium_monthly",
         0},
        {"premium_yearly", "Premium Yearly", 9999, "usd", "year", "price_demo_premium_yearly", 0},
    };
    int added = 0;
    for (const auto& sample : samples) {
        if (!plans.findByKey(sample.key)) {
            plans.insert(sample);
            ++added;
        }
    }
    return added;
}

int seedServers(DbConnection& db, int serverCount) {
    ServerRepository servers(db);
    // Read once before any insert; rows added below are counted in `added` instead.
    auto existing = servers.all();
    const auto named = [&existing](const std::string& name) {
        for (const auto& server : existing) {
            if (server.name == name) {
                return true;
            }
        }
        return false;
    };
    int added = 0;
    for (const auto& sample : sampleServers()) {
        if (!named(sample.name)) {
            servers.insert(serverFields(sample));
            ++added;
        }
    }
    const auto& samples = sampleServers();
    // Tops the table up to `serverCount`, counting the servers already there. On an empty database
    // with a count of 6, the four samples come first, then total 4 gives "Frankfurt 5" at
    // s5.vpn.example and total 5 gives "Amsterdam 6". A count of 4 or less adds no extra ones, but
    // the named samples are added regardless.
    for (auto total = static_cast<int>(existing.size()) + added; total < serverCount; ++total) {
        const auto& base = samples[static_cast<std::size_t>(total) % samples.size()];
        const std::string name = std::string(base.name) + " " + std::to_string(total + 1);
        const std::string host = "s" + std::to_string(total + 1) + ".vpn.example";
        auto fields = serverFields(base);
        fields.name = name;
        fields.host = host;
        // Overrides the sample's value, so copies of the unavailable Tokyo entry are available
        // too.
        fields.available = true;
        fields.notes = "Generated sample";
        servers.insert(fields);
        ++added;
    }
    return added;
}

// Either refreshes the existing demo account or creates it with a device. For an existing account
// the password changes only when the environment variable is set, and the sign-in code stays as
// stored.
void seedDemoAccount(DbConnection& db) {
    UserRepository users(db);
    const char* fromEnvironment = std::getenv(DemoSeeder::kPasswordVariable);
    auto user = users.findByEmail(DemoSeeder::kDemoEmail);
    if (user) {
        if (fromEnvironment) {
            users.setPasswordHash(user->id, PasswordHasher::hash(fromEnvironment));
        }
        std::cout << "demo account: " << DemoSeeder::kDemoEmail << " (already there)";
        if (user->code) {
            std::cout << ", sign-in code " << *user->code;
        }
        std::cout << std::endl;
        return;
    }
    const std::string password =
        fromEnvironment ? fromEnvironment : SecretToken::generate().substr(0, 16);
    std::string code = "DEMO";
    // Builds the code from "DEMO" and six random characters, in upper case and with X for anything
    // but a letter or digit: "a-9Zq_" would give DEMOAX9ZQX. The casts to unsigned char matter
    // because isalnum and toupper are undefined for negative values.
    for (const char c : SecretToken::generate().substr(0, 6)) {
        code.push_back(std::isalnum(static_cast<unsigned char>(c))
                           ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                           : 'X');
    }
    NewUser demo;
    demo.name = "Demo User";
    demo.email = DemoSeeder::kDemoEmail;
    demo.passwordHash = PasswordHasher::hash(password);
    demo.code = code;
    demo.subscription.subscription = "free";
    const auto id = users.insert(demo);

    // The device needs the account's id, so it comes after the insert.
    DeviceFields device;
    device.deviceUid = "demo-device-0001";
    device.userId = id;
    device.platform = "Windows";
    device.downloadBytes = 700 * kMiB;
    device.uploadBytes = 100 * kMiB;
    DeviceRepository devices(db);
    // The device id is fixed, so a device with it may already exist even though the account is
    // new; it is then left unchanged.
    if (!devices.findByUid(device.deviceUid)) {
        devices.insert(device);
    }

    std::cout << "demo account: " << DemoSeeder::kDemoEmail << " created, sign-in code " << code;
    // A password from the environment is known to the caller and is not printed.
    if (!fromEnvironment) {
        // Shown this once only; it is stored as a hash.
        std::cout << ", password " << password;
    }
    std::cout << std::endl;
}

}  // namespace

int DemoSeeder::run(const std::filesystem::path& database, int serverCount) {
    // The schema must be in place before the repositories query their tables.
    SchemaMigrations::prepare(database);
    const auto connection = DbConnection::open(database.string());
    DbConnection& db = *connection;
    DbTransaction transaction(db);
    PlanRepository plans(db);
    const int plansAdded = seedPlans(plans);
    const int serversAdded = seedServers(db, serverCount);
    seedDemoAccount(db);
    transaction.commit();
    std::cout << "plans added: " << plansAdded << ", servers added: " << serversAdded << std::endl;
    return 0;
}

}  // namespace vesk::backend
