/*
 * Runs the backend's SQL on PostgreSQL through libpq, behind the same cursor interface as the
 * SQLite connection. cursorFor() looks a statement up by its SQLite text and hands out a Cursor,
 * which collects bound values, sends them on its first step() and then walks the rows of the
 * result held in memory. Each libpq result goes through checked(), which records the affected row
 * count or turns the failure into a DbError. finish() must end each use: it frees a cached cursor
 * for reuse or deletes a one-off one.
 */
#include "storage/postgres_connection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <charconv>
#include <cstdlib>
#include <limits>
#include <vector>

#include "storage/db_error.h"
#include "storage/postgres_dialect.h"

namespace vesk::backend {

namespace {

// Type ids of the parameters we send with a type of their own; text goes untyped, so the
// server takes the type of the column it meets (a CITEXT column compares without case).
constexpr Oid kByteaType = 17;
constexpr Oid kBigintType = 20;
constexpr Oid kTextType = 25;

// Sorts an SQLSTATE into the kinds of DbError. A lost connection wins over whatever code came with
// it, and a missing code on a live connection ends as Failed.
DbError::Kind kindOf(const char* state, bool connectionLost) {
    const std::string_view code = state ? state : "";
    if (connectionLost || code.substr(0, 2) == "08" || code == "57P01" || code == "57P02" ||
        code == "57P03") {
        return DbError::Kind::Unavailable;
    }
    // A serialization failure or a deadlock: the server gave up this transaction because of
    // another one, so the same work may succeed if run again.
    if (code == "40001" || code == "40P01") {
        return DbError::Kind::Conflict;
    }
    if (code == "53300" || code == "55P03") {
        return DbError::Kind::Busy;
    }
    if (code.substr(0, 2) == "23") {
        return DbError::Kind::Constraint;
    }
    return DbError::Kind::Failed;
}

std::string firstLine(const char* message) {
    std::string text = message ? message : "";
    const auto end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

}  // namespace

class PostgresConnection::Cursor : public StatementCursor {
public:
    // `name` empty: a one-off statement, sent with its text each time.
    Cursor(PostgresConnection& owner, PostgresStatementText text, std::string name)
        : owner_(owner),
          text_(std::move(text)),
          name_(std::move(name)),
          values_(static_cast<std::size_t>(text_.parameterCount)),
          present_(values_.size(), false),
          formats_(values_.size(), 0),
          types_(values_.size(), 0) {
        // A parameter the text never names has no column to take its type from.
        for (std::size_t i = 0; i < types_.size(); ++i) {
            if (!text_.used[i]) {
                types_[i] = kTextType;
            }
        }
    }
    ~Cursor() override { PQclear(result_); }

    bool busy = false;  // a cached statement in use

    void bindInteger(int index, std::int64_t value) override {
        set(index, std::to_string(value), 0, kBigintType);
    }
    void bindText(int index, std::string_view value) override {
        // Text parameters travel NUL-terminated: one inside would cut the value short.
        if (value.find('\0') != std::string_view::npos) {
            throw DbError(DbError::Kind::Failed, "text parameter with a NUL character");
        }
        set(index, std::string(value), 0, 0);
    }
    void bindBlob(int index, std::string_view bytes) override {
        set(index, std::string(bytes), 1, kByteaType);
    }
    void bindNull(int index) override {
        const auto at = slot(index);
        present_[at] = false;
    }

    bool step() override {
        // The first call runs the statement and receives all its rows; later ones only move row_.
        // Two rows give row_ 0, 1, 2 and so true, true, false. A command without rows answers
        // false at once.
        if (!result_) {
            result_ = owner_.checked(execute());
            row_ = -1;
        }
        return ++row_ < PQntuples(result_);
    }

    bool isNull(int column) const override { return PQgetisnull(result_, row_, column) != 0; }
    std::int64_t integer(int column) const override {
        // Parsing stops at the first character that is no digit, so a numeric 12.50 reads as 12;
        // NULL comes as empty text and reads as 0.
        const auto text = textView(column);
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc::result_out_of_range) {
            // A sum beyond the integer range (numeric): the nearest end, as SQLite reads it.
            return text.front() == '-' ? std::numeric_limits<std::int64_t>::min()
                                       : std::numeric_limits<std::int64_t>::max();
        }
        return value;
    }
    std::string_view textView(int column) const override {
        // Points into result_, so the view is valid only until finish().
        return {PQgetvalue(result_, row_, column),
                static_cast<std::size_t>(PQgetlength(result_, row_, column))};
    }

    void finish() noexcept override {
        if (name_.empty()) {
            delete this;
            return;
        }
        PQclear(result_);
        result_ = nullptr;
        // Forgets the bindings, so that the next user of the cached statement sends NULL for what
        // it does not bind, not a leftover value.
        std::fill(present_.begin(), present_.end(), false);
        busy = false;
    }

private:
    std::size_t slot(int index) const {
        if (index < 1 || index > text_.parameterCount) {
            throw DbError(DbError::Kind::Failed, "no parameter " + std::to_string(index));
        }
        return static_cast<std::size_t>(index - 1);
    }

    void set(int index, std::string value, int format, Oid type) {
        const auto at = slot(index);
        values_[at] = std::move(value);
        present_[at] = true;
        formats_[at] = format;
        // The server fixes the types at prepare, so later bindings no longer change them; a
        // parameter the text does not name keeps the text type the constructor gave it.
        if (!prepared_ && text_.used[at]) {
            types_[at] = type;
        }
    }

    PGresult* execute() {
        std::vector<const char*> values(values_.size());
        std::vector<int> lengths(values_.size());
        for (std::size_t i = 0; i < values_.size(); ++i) {
            // A null pointer means SQL NULL, while an empty string still has a non-null data().
            // The pointers reach into values_, which stays untouched during the call.
            values[i] = present_[i] ? values_[i].data() : nullptr;
            lengths[i] = static_cast<int>(values_[i].size());
        }
        const int count = text_.parameterCount;
        if (name_.empty()) {
            return PQexecParams(owner_.connection_, text_.sql.c_str(), count, types_.data(),
                                values.data(), lengths.data(), formats_.data(), 0);
        }
        if (!prepared_) {
            // Prepared on the first run, not in cursorFor(), because the parameter types are known
            // only after binding. If it fails, prepared_ stays false and the next run tries again.
            PQclear(owner_.checked(PQprepare(owner_.connection_, name_.c_str(), text_.sql.c_str(),
                                             count, types_.data())));
            prepared_ = true;
        }
        return PQexecPrepared(owner_.connection_, name_.c_str(), count, values.data(),
                              lengths.data(), formats_.data(), 0);
    }

    PostgresConnection& owner_;
    // Declared before values_: the constructor sizes the vectors from text_.parameterCount, and
    // members are initialized in this order.
    PostgresStatementText text_;
    std::string name_;
    std::vector<std::string> values_;
    std::vector<bool> present_;
    std::vector<int> formats_;
    std::vector<Oid> types_;  // as first bound; fixed once the statement is prepared
    bool prepared_ = false;
    PGresult* result_ = nullptr;
    int row_ = -1;
};

PostgresConnection::PostgresConnection(const std::string& url) {
    connection_ = PQconnectdb(url.c_str());
    if (PQstatus(connection_) != CONNECTION_OK) {
        const std::string message = firstLine(PQerrorMessage(connection_));
        PQfinish(connection_);
        throw DbError(DbError::Kind::Unavailable, "cannot connect to the database: " + message);
    }
    // Notices (an object that already exists, and the like) are no news for the log.
    PQsetNoticeProcessor(
        connection_, [](void*, const char*) {}, nullptr);
}

PostgresConnection::~PostgresConnection() {
    cache_.clear();
    PQfinish(connection_);
}

bool PostgresConnection::broken() const {
    if (PQstatus(connection_) != CONNECTION_OK) {
        return true;
    }
    // An idle connection has nothing to read; something there is the server's goodbye (or
    // the end of the stream).
    pollfd entry{PQsocket(connection_), POLLIN, 0};
    // A zero timeout makes poll() return at once. The test is limited to an idle connection;
    // within a transaction only PQstatus() is consulted.
    return PQtransactionStatus(connection_) == PQTRANS_IDLE && poll(&entry, 1, 0) != 0;
}

PGresult* PostgresConnection::checked(PGresult* result) {
    const auto status = PQresultStatus(result);
    if (result && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)) {
        if (status == PGRES_COMMAND_OK) {
            changes_ = std::atoi(PQcmdTuples(result));
        }
        return result;
    }
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const auto kind = kindOf(state, PQstatus(connection_) != CONNECTION_OK);
    std::string message = firstLine(result ? PQresultErrorMessage(result) : nullptr);
    if (message.empty()) {
        message = firstLine(PQerrorMessage(connection_));
    }
    PQclear(result);
    throw DbError(kind, message);
}

StatementCursor* PostgresConnection::cursorFor(std::string_view sql) {
    auto found = cache_.find(std::string(sql));
    if (found == cache_.end()) {
        auto cursor = std::make_unique<Cursor>(*this, postgresStatement(sql),
                                               "s" + std::to_string(++preparedCount_));
        found = cache_.emplace(std::string(sql), std::move(cursor)).first;
    }
    Cursor& cached = *found->second;
    // The cached statement is still in use, so a second user gets a cursor of its own, without a
    // name on the server; it deletes itself in finish().
    if (cached.busy) {
        return new Cursor(*this, postgresStatement(sql), "");
    }
    cached.busy = true;
    return &cached;
}

void PostgresConnection::executeHere(const char* sql) {
    // PQexec() takes several statements separated by semicolons, which the schema steps rely on;
    // the result checked is that of the last one run.
    PQclear(checked(PQexec(connection_, postgresStatement(sql).sql.c_str())));
}

bool PostgresConnection::inTransactionHere() const {
    const auto status = PQtransactionStatus(connection_);
    // INERROR counts: after a failed statement the block stays open until it is rolled back.
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

}  // namespace vesk::backend
