// SimGameServices: requests complete a few frames later on the main thread. The database is
// opened at the first request, after the save store has opened and checked the file; the
// store keeps its own connection, WAL mode lets both read, and the busy timeout waits out the
// other's short write transactions.
#include "backends/sim/sim_game_services.h"

#include <sqlite3.h>

#include <chrono>
#include <utility>

#include "backends/sim/frame_delay.h"
#include "backends/sim/random_id.h"
#include "platform/log.h"

namespace paw {

namespace {

constexpr int kBusyTimeoutMs = 5000;

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Owns one prepared statement. If preparing fails, s stays null and the bool conversion is false,
// so test it before binding; finalizing null does nothing. Keep its scope short, since a statement
// in the middle of a read holds its transaction open.
struct Statement {
  sqlite3_stmt* s = nullptr;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
  ~Statement() { sqlite3_finalize(s); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return s != nullptr; }
};

std::int64_t UnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

SimGameServices::SimGameServices(Options options) : options_(std::move(options)) {}

// Closing a null connection is harmless, so this also holds when no request ever came. state_ is
// released right after, which is how requests still waiting on a frame learn that this object is
// gone.
SimGameServices::~SimGameServices() {
  sqlite3_close_v2(db_);
}

// Tries once and remembers the result: an open connection returns true at once, and a failed
// attempt makes later calls return false without trying or logging again.
bool SimGameServices::OpenDatabase() {
  if (db_ != nullptr) return true;
  if (openFailed_) return false;
  // Set before the attempt, so each early return below leaves it set; only full success clears it.
  openFailed_ = true;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(options_.database.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      nullptr) != SQLITE_OK) {
    // SQLite usually gives back a handle even when opening fails. It is lent to db_ so that
    // LogDatabaseError can read its message, and it must still be closed.
    db_ = db;
    LogDatabaseError("cannot open");
    sqlite3_close_v2(db);
    db_ = nullptr;
    return false;
  }
  db_ = db;
  // Set before the tables are created, so that step also waits for a lock held by the save store.
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // The leaderboard's primary key is what the ON CONFLICT clause in StoreScore matches; without it
  // the upsert would not prepare.
  if (!Exec(db_,
            "CREATE TABLE IF NOT EXISTS profile(user_id TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS leaderboard(leaderboard_id TEXT NOT NULL, "
            "user_id TEXT NOT NULL, score INTEGER NOT NULL, reported_at INTEGER NOT NULL, "
            "PRIMARY KEY(leaderboard_id, user_id))")) {
    LogDatabaseError("cannot create its tables");
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return false;
  }
  openFailed_ = false;
  return true;
}

// Reads the connection's latest error, so call it before another statement or a close can replace
// the message.
void SimGameServices::LogDatabaseError(const std::string& doing) const {
  Log::Error("Game services: " + options_.database.string() + " " + doing + " (" +
             (db_ ? sqlite3_errmsg(db_) : "out of memory") + ")");
}

std::string SimGameServices::ProfileId() {
  if (!OpenDatabase()) return {};
  {
    // The block ends the read before the insert below starts, so the write does not begin while
    // this connection still holds a read transaction.
    Statement read(db_, "SELECT user_id FROM profile LIMIT 1");
    if (!read) {
      LogDatabaseError("cannot read the profile");
      return {};
    }
    // SQLITE_DONE means there is no profile yet, and one is made. Any other result but a row is an
    // error and must not be taken for a missing profile, or a second id would be stored.
    const int rc = sqlite3_step(read.s);
    if (rc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(read.s, 0));
      // The text belongs to the statement; the returned string copies it before the statement is
      // finalized.
      if (text != nullptr && *text != '\0') return text;
    } else if (rc != SQLITE_DONE) {
      LogDatabaseError("cannot read the profile");
      return {};
    }
  }
  std::string id = RandomHexId(8);
  Statement write(db_, "INSERT INTO profile(user_id) VALUES(?1)");
  // The null test comes first, so nothing is bound to a statement that failed to prepare. An
  // insert returns no rows, so success is SQLITE_DONE.
  if (!write ||
      sqlite3_bind_text(write.s, 1, id.c_str(), static_cast<int>(id.size()), SQLITE_TRANSIENT) !=
          SQLITE_OK ||
      sqlite3_step(write.s) != SQLITE_DONE) {
    LogDatabaseError("cannot write the profile");
    return {};
  }
  return id;
}

bool SimGameServices::StoreScore(std::int64_t score, const std::string& leaderboardId) {
  if (!OpenDatabase()) return false;
  // With 120 stored, a report of 90 keeps 120 and a report of 200 stores 200; reported_at moves to
  // the current time in both cases.
  Statement upsert(db_,
                   "INSERT INTO leaderboard(leaderboard_id, user_id, score, reported_at) "
                   "VALUES(?1, ?2, ?3, ?4) ON CONFLICT(leaderboard_id, user_id) DO UPDATE SET "
                   "score = max(score, excluded.score), reported_at = excluded.reported_at");
  if (!upsert ||
      sqlite3_bind_text(upsert.s, 1, leaderboardId.c_str(), static_cast<int>(leaderboardId.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK ||
      sqlite3_bind_text(upsert.s, 2, state_->userId.c_str(),
                        static_cast<int>(state_->userId.size()), SQLITE_TRANSIENT) != SQLITE_OK ||
      sqlite3_bind_int64(upsert.s, 3, score) != SQLITE_OK ||
      sqlite3_bind_int64(upsert.s, 4, UnixSeconds()) != SQLITE_OK ||
      sqlite3_step(upsert.s) != SQLITE_DONE) {
    LogDatabaseError("cannot store a score");
    return false;
  }
  return true;
}

// Never opens the database itself, so it returns nothing before a successful sign-in. A stored
// score of 0 is returned as 0, distinct from no score.
std::optional<std::int64_t> SimGameServices::BestScore(std::string_view leaderboardId) const {
  if (!db_ || state_->userId.empty()) return std::nullopt;
  Statement read(db_, "SELECT score FROM leaderboard WHERE leaderboard_id = ?1 AND user_id = ?2");
  if (!read) return std::nullopt;
  // The length is passed because a string_view need not end in a null character.
  sqlite3_bind_text(read.s, 1, leaderboardId.data(), static_cast<int>(leaderboardId.size()),
                    SQLITE_TRANSIENT);
  sqlite3_bind_text(read.s, 2, state_->userId.c_str(), static_cast<int>(state_->userId.size()),
                    SQLITE_TRANSIENT);
  if (sqlite3_step(read.s) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(read.s, 0);
}

// The callback runs even if this object has been destroyed by then. A failed attempt leaves an
// earlier sign-in in place, as state_ changes only once an id is at hand.
void SimGameServices::SignIn(std::function<void(const SignInResult&)> done) {
  std::weak_ptr<State> alive = state_;
  FrameDelay::After(options_.delayFrames, [this, alive, done = std::move(done)] {
    SignInResult result;
    // The weak pointer is tested before any member is read, since `this` may be dangling by now.
    if (alive.lock() && !options_.signInFails) {
      std::string id = ProfileId();
      if (!id.empty()) {
        state_->signedIn = true;
        // Copied here, before the next line moves id into the result.
        state_->userId = id;
        result = {true, options_.userName, std::move(id), options_.underage};
      }
    }
    done(result);
  });
}

void SimGameServices::ReportScore(std::int64_t score, std::string_view leaderboardId,
                                  std::function<void(bool success)> done) {
  std::weak_ptr<State> alive = state_;
  FrameDelay::After(options_.delayFrames,
                    [this, alive, score, id = std::string(leaderboardId), done = std::move(done)] {
                      // The order matters: the object must be alive before its members are read,
                      // and StoreScore runs last so that nothing is written unless the rest holds.
                      // signedIn is read now, not when the report was made, so a sign-in that
                      // completed in between counts.
                      const bool taken = alive.lock() && !options_.reportFails &&
                                         state_->signedIn && !id.empty() && StoreScore(score, id);
                      done(taken);
                    });
}

}  // namespace paw
