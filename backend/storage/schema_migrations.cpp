/*
 * Brings a database to the newest schema by running the steps of kSteps it has not had yet.
 * prepare() picks the engine: for SQLite it creates the folder and file and turns on WAL, for
 * PostgreSQL preparePostgres() takes a lock and makes the version table. Both then call apply(),
 * which reads the stored version, runs the remaining steps in order and stores the new version,
 * all in one transaction. The version is simply the number of steps done, so a step's place in the
 * array is its identity.
 */
#include "storage/schema_migrations.h"

#include <array>
#include <stdexcept>
#include <string>

#include "storage/db_transaction.h"
#include "storage/postgres_dialect.h"
#include "storage/sqlite_connection.h"

namespace vesk::backend {

namespace {

// Never edit a step once released: add a new one.
// One step of the schema. `sql` is written for SQLite; PostgreSQL runs `postgresSql` where the
// two differ beyond what postgresSchema() translates (triggers), else the translation.
struct Step {
    const char* sql;
    // Each engine runs only its own text, so where both are given, a table or trigger added to one
    // has to be added to the other too.
    const char* postgresSql = nullptr;
};

// Step i takes a database from version i to i + 1, so new ones go at the end; the order also
// counts in the SQL, as the second step's triggers need the servers table of the first. The
// triggers fire per row on both engines: an UPDATE of 5 servers raises the revision by 5, so only
// the fact that it changed means something, not by how much. The partial index on stripe_price_id
// lets many plans leave it empty while real ids stay unique. audit_logs has no foreign keys, so
// its entries outlive the users they name.
constexpr std::array kSteps = {
    Step{R"sql(
CREATE TABLE plans (
    id INTEGER PRIMARY KEY,
    plan_key TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL DEFAULT '',
    price_cents INTEGER NOT NULL DEFAULT 0,
    currency TEXT NOT NULL DEFAULT '',
    billing_interval TEXT NOT NULL DEFAULT '',
    stripe_price_id TEXT NOT NULL DEFAULT '',
    traffic_limit INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
);
CREATE UNIQUE INDEX plans_stripe_price_id ON plans(stripe_price_id) WHERE stripe_price_id <> '';

CREATE TABLE users (
    id INTEGER PRIMARY KEY,
    uuid TEXT NOT NULL UNIQUE,
    code TEXT UNIQUE COLLATE NOCASE,
    name TEXT NOT NULL DEFAULT '',
    email TEXT UNIQUE COLLATE NOCASE,
    password_hash TEXT,
    active INTEGER NOT NULL DEFAULT 1,
    is_admin INTEGER NOT NULL DEFAULT 0,
    plan_id INTEGER REFERENCES plans(id),
    subscription TEXT,
    stripe_customer_id TEXT,
    stripe_subscription_id TEXT,
    subscription_started_at INTEGER,
    subscription_ends_at INTEGER,
    subscription_renewed_at INTEGER,
    subscription_canceled_at INTEGER,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
);
CREATE INDEX users_plan_id ON users(plan_id);

CREATE TABLE devices (
    id INTEGER PRIMARY KEY,
    device_uid TEXT NOT NULL UNIQUE,
    user_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
    platform TEXT,
    xray_client_uuid TEXT,
    xray_email TEXT,
    download_bytes INTEGER NOT NULL DEFAULT 0,
    upload_bytes INTEGER NOT NULL DEFAULT 0,
    last_seen_at INTEGER,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
);
CREATE INDEX devices_user_id ON devices(user_id);

CREATE TABLE servers (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL DEFAULT '',
    host TEXT NOT NULL DEFAULT '',
    port INTEGER NOT NULL DEFAULT 443,
    type TEXT NOT NULL DEFAULT '',
    cert_domain TEXT NOT NULL DEFAULT '',
    fingerprint TEXT NOT NULL DEFAULT '',
    public_key TEXT NOT NULL DEFAULT '',
    short_id TEXT NOT NULL DEFAULT '',
    notes TEXT NOT NULL DEFAULT '',
    country TEXT NOT NULL DEFAULT '',
    flag TEXT NOT NULL DEFAULT '',
    payment_type TEXT NOT NULL DEFAULT 'free',
    is_public INTEGER NOT NULL DEFAULT 1,
    traffic_used INTEGER NOT NULL DEFAULT 0,
    traffic_limit INTEGER NOT NULL DEFAULT 0,
    available INTEGER NOT NULL DEFAULT 1,
    sni TEXT NOT NULL DEFAULT '',
    uuid TEXT NOT NULL DEFAULT '',
    ptype TEXT NOT NULL DEFAULT '',
    security TEXT NOT NULL DEFAULT '',
    flow TEXT NOT NULL DEFAULT '',
    encryption TEXT NOT NULL DEFAULT '',
    ssh_bin TEXT NOT NULL DEFAULT '',
    ssh_user TEXT NOT NULL DEFAULT '',
    ssh_key TEXT NOT NULL DEFAULT '',
    ssh_config_path TEXT NOT NULL DEFAULT '',
    xray_bin_path TEXT NOT NULL DEFAULT '',
    xray_stats_server TEXT NOT NULL DEFAULT '',
    ssh_vless_flow TEXT NOT NULL DEFAULT '',
    ssh_timeout TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
);

CREATE TABLE sessions (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    refresh_hash BLOB NOT NULL UNIQUE,
    refresh_expires_at INTEGER NOT NULL,
    created_at INTEGER NOT NULL,
    rotated_at INTEGER
);
CREATE INDEX sessions_user_id ON sessions(user_id);

CREATE TABLE access_tokens (
    token_hash BLOB PRIMARY KEY,
    session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
    expires_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX access_tokens_session_id ON access_tokens(session_id);
CREATE INDEX access_tokens_expires_at ON access_tokens(expires_at);

CREATE TABLE subscription_history (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    plan_id INTEGER REFERENCES plans(id) ON DELETE SET NULL,
    plan_name TEXT,
    subscription TEXT,
    payment_type TEXT,
    started_at INTEGER,
    ends_at INTEGER,
    price_cents INTEGER,
    currency TEXT,
    traffic_limit INTEGER,
    stripe_subscription_id TEXT,
    stripe_price_id TEXT,
    notes TEXT,
    created_at INTEGER NOT NULL
);
CREATE INDEX subscription_history_user_id ON subscription_history(user_id);

CREATE TABLE checkout_sessions (
    id INTEGER PRIMARY KEY,
    token_hash BLOB NOT NULL UNIQUE,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    plan_id INTEGER NOT NULL REFERENCES plans(id) ON DELETE CASCADE,
    success_url TEXT NOT NULL,
    cancel_url TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'open',
    created_at INTEGER NOT NULL,
    expires_at INTEGER NOT NULL,
    completed_at INTEGER
);

CREATE TABLE audit_logs (
    id INTEGER PRIMARY KEY,
    action TEXT NOT NULL,
    auditable_type TEXT NOT NULL,
    auditable_id INTEGER,
    user_id INTEGER,
    ip_address TEXT,
    old_values TEXT,
    new_values TEXT,
    created_at INTEGER NOT NULL
);
)sql"},
    // A counter that moves with every change to the servers, whoever makes it, so the
    // rendered server list can be kept until it does.
    Step{R"sql(
CREATE TABLE revisions (
    name TEXT PRIMARY KEY,
    value INTEGER NOT NULL
) WITHOUT ROWID;
INSERT INTO revisions (name, value) VALUES ('servers', 0);
CREATE TRIGGER servers_inserted AFTER INSERT ON servers
BEGIN UPDATE revisions SET value = value + 1 WHERE name = 'servers'; END;
CREATE TRIGGER servers_updated AFTER UPDATE ON servers
BEGIN UPDATE revisions SET value = value + 1 WHERE name = 'servers'; END;
CREATE TRIGGER servers_deleted AFTER DELETE ON servers
BEGIN UPDATE revisions SET value = value + 1 WHERE name = 'servers'; END;
)sql",
         R"sql(
CREATE TABLE revisions (
    name TEXT PRIMARY KEY,
    value BIGINT NOT NULL
);
INSERT INTO revisions (name, value) VALUES ('servers', 0);
CREATE FUNCTION servers_changed() RETURNS trigger LANGUAGE plpgsql AS $body$
BEGIN UPDATE revisions SET value = value + 1 WHERE name = 'servers'; RETURN NULL; END;
$body$;
CREATE TRIGGER servers_changed AFTER INSERT OR UPDATE OR DELETE ON servers
FOR EACH ROW EXECUTE FUNCTION servers_changed();
)sql"},
    // Password sign-in attempts per account, shared by every backend on the database. The key
    // compares as the accounts' e-mail column does; `not_before` is the bucket's theoretical
    // arrival time in milliseconds (a full bucket once it has passed).
    Step{R"sql(
CREATE TABLE account_throttle (
    id INTEGER PRIMARY KEY,
    email TEXT NOT NULL UNIQUE COLLATE NOCASE,
    not_before INTEGER NOT NULL
);
CREATE INDEX account_throttle_not_before ON account_throttle(not_before);
)sql"},
};

// Where each engine keeps the version: SQLite in the file's user_version, PostgreSQL in a
// table of its own.
int currentVersion(DbConnection& connection) {
    // A database that has had no step reads 0: a new SQLite file has user_version 0, and on
    // PostgreSQL MAX() over the empty table is NULL, which COALESCE turns into 0.
    auto statement = connection.prepare(connection.engine() == DbEngine::Postgres
                                            ? "SELECT COALESCE(MAX(version), 0) FROM schema_version"
                                            : "PRAGMA user_version");
    // Both queries give exactly one row, so the result of step() needs no test.
    statement.step();
    return static_cast<int>(statement.integer(0));
}

void setVersion(DbConnection& connection, int version) {
    if (connection.engine() == DbEngine::Postgres) {
        // Delete and insert leave a single row whether or not the table had one; other connections
        // see no gap, as apply() calls this inside its transaction.
        connection.execute("DELETE FROM schema_version");
        connection.prepare("INSERT INTO schema_version (version) VALUES (?)").bind(version).run();
    } else {
        // PRAGMA takes no bound parameters; the value is our own constant.
        connection.execute(("PRAGMA user_version = " + std::to_string(version)).c_str());
    }
}

std::string stepText(const Step& step, DbEngine engine) {
    if (engine == DbEngine::Sqlite) {
        return step.sql;
    }
    // A text written for PostgreSQL is not passed through postgresSchema(), so it has to name that
    // engine's types itself, as the revisions table does with BIGINT.
    return step.postgresSql ? step.postgresSql : postgresSchema(step.sql);
}

void preparePostgres(DbConnection& connection) {
    // Several backends may start at once: one migrates, the others wait and find it done.
    constexpr const char* kMigrationLock = "SELECT pg_advisory_lock(7345120021)";
    // A session lock, not a transaction one: it outlasts the commit in apply() and has to be
    // released explicitly. It is taken before apply() opens its transaction, so a backend that
    // waited reads the version the first one committed and runs no step.
    connection.execute(kMigrationLock);
    try {
        // Both must exist before apply(): currentVersion() reads schema_version, and the
        // translated NOCASE columns have the type citext.
        connection.execute(
            "CREATE EXTENSION IF NOT EXISTS citext;"
            "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        SchemaMigrations::apply(connection);
    } catch (...) {
        // A failed migration must not keep the other backends waiting for as long as this
        // connection lives; the error still goes on to the caller.
        connection.execute("SELECT pg_advisory_unlock_all()");
        throw;
    }
    connection.execute("SELECT pg_advisory_unlock_all()");
}

}  // namespace

int SchemaMigrations::latestVersion() {
    return static_cast<int>(kSteps.size());
}

void SchemaMigrations::apply(DbConnection& connection) {
    // One transaction covers the version check, the steps and the new version: if a step throws,
    // commit() is not reached and the steps before it do not stay behind.
    DbTransaction transaction(connection);
    const int from = currentVersion(connection);
    // An older program must not work on tables it does not know; this throws before any step runs.
    if (from > latestVersion()) {
        throw std::runtime_error("the database was written by a newer version of vesk_backend");
    }
    // With three steps known, a database at version 1 runs kSteps[1] and kSteps[2]; one at version
    // 3 runs none.
    for (int version = from; version < latestVersion(); ++version) {
        const auto text = stepText(kSteps[static_cast<std::size_t>(version)], connection.engine());
        connection.execute(text.c_str());
    }
    if (from < latestVersion()) {
        setVersion(connection, latestVersion());
    }
    transaction.commit();
}

void SchemaMigrations::prepare(const std::string& location) {
    if (engineOf(location) == DbEngine::Postgres) {
        preparePostgres(*DbConnection::open(location));
        return;
    }
    const std::filesystem::path file(location);
    const auto folder = file.parent_path();
    // A bare file name such as data.db has an empty parent path, so there is nothing to create. A
    // folder that already exists keeps its permissions.
    if (!folder.empty() && !std::filesystem::exists(folder)) {
        // Password and token hashes live here: keep the folder private.
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    }
    // Opening creates the file if it is missing, but not its folder, hence the order.
    SqliteConnection connection(file);
    // WAL is a property of the file: readers never block the writer, and a killed process
    // loses nothing that was committed.
    connection.execute("PRAGMA journal_mode = WAL");
    // Comes after the switch to WAL, because SQLite cannot make that switch inside a transaction.
    apply(connection);
}

}  // namespace vesk::backend
