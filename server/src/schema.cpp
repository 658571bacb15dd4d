#include "schema.h"

#include "database.h"
#include "text_util.h"

#include <iterator>

#include <string>

namespace lidora::server {

namespace {

bool hasColumn(Database &db, const char *table, const char *column)
{
    // Built by appending: GCC 12 reports a false out-of-bounds copy for "literal" + text + "literal".
    std::string sql = "PRAGMA table_info(";
    sql += table;
    sql += ')';
    auto query = db.prepare(sql);
    while (query.step()) {
        if (query.text(1) == column)
            return true;
    }
    return false;
}

// Databases made before movements kept their origin get the column, filled in one transaction:
// from the order link where it still exists, and for movements whose order was already deleted
// from the texts that only work orders write ("İş emri IE-... ile çıkış" and the like).
void addMovementOrigin(Database &db)
{
    if (hasColumn(db, "stock_movements", "origin_work_order_id"))
        return;
    db.exec("ALTER TABLE stock_movements ADD COLUMN origin_work_order_id INTEGER");
    db.exec("UPDATE stock_movements SET origin_work_order_id = work_order_id WHERE work_order_id IS NOT NULL");
    db.exec("UPDATE stock_movements SET origin_work_order_id = 0 WHERE work_order_id IS NULL AND "
            "description LIKE 'İş emri IE-%' AND (description LIKE '% ile çıkış' "
            "OR description LIKE '% tamamlandı, stoğa dönüş' OR description LIKE '% silindi, stoğa dönüş')");
}

// Databases made before accounts could be disabled get the columns of that (every existing
// account stays active) and of the last login.
void addUserState(Database &db)
{
    if (hasColumn(db, "users", "is_active"))
        return;
    db.exec("ALTER TABLE users ADD COLUMN is_active INTEGER NOT NULL DEFAULT 1");
    db.exec("ALTER TABLE users ADD COLUMN last_login_at TEXT");
}

// Step 1 on SQLite: the tables as the server first made them, and the columns that later
// versions added to existing files before steps were numbered.
void sqliteBase(Database &db)
{
    db.exec(R"SQL(

CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  password_hash TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  is_active INTEGER NOT NULL DEFAULT 1,
  last_login_at TEXT
);

CREATE TABLE IF NOT EXISTS access_tokens (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  token_hash BLOB NOT NULL UNIQUE,
  created_at TEXT NOT NULL,
  last_used_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS caris (
  id INTEGER PRIMARY KEY,
  cari_code TEXT NOT NULL UNIQUE,
  cari_type TEXT NOT NULL,
  company_name TEXT NOT NULL,
  authorized_name TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  tax_office TEXT NOT NULL DEFAULT '',
  tax_number TEXT NOT NULL DEFAULT '',
  city TEXT NOT NULL DEFAULT '',
  district TEXT NOT NULL DEFAULT '',
  address TEXT NOT NULL DEFAULT '',
  notes TEXT NOT NULL DEFAULT '',
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS stocks (
  id INTEGER PRIMARY KEY,
  stock_code TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  unit TEXT NOT NULL,
  quantity REAL NOT NULL DEFAULT 0,
  purchase_price REAL NOT NULL DEFAULT 0,
  sale_price REAL NOT NULL DEFAULT 0,
  barcode TEXT NOT NULL DEFAULT '',
  description TEXT NOT NULL DEFAULT '',
  photo_path TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS work_orders (
  id INTEGER PRIMARY KEY,
  code TEXT NOT NULL UNIQUE,
  stock_id INTEGER NOT NULL REFERENCES stocks(id),
  initial_quantity REAL NOT NULL,
  unit TEXT NOT NULL,
  status TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  created_by INTEGER REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS work_order_steps (
  id INTEGER PRIMARY KEY,
  work_order_id INTEGER NOT NULL REFERENCES work_orders(id) ON DELETE CASCADE,
  step_no INTEGER NOT NULL,
  from_cari_id INTEGER REFERENCES caris(id),
  to_cari_id INTEGER NOT NULL REFERENCES caris(id),
  carrier_name TEXT NOT NULL DEFAULT '',
  sent_quantity REAL NOT NULL,
  received_quantity REAL,
  waste_quantity REAL NOT NULL DEFAULT 0,
  status TEXT NOT NULL,
  sent_at TEXT NOT NULL,
  received_at TEXT,
  note TEXT NOT NULL DEFAULT '',
  photo_path TEXT,
  user_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (work_order_id, step_no)
);

CREATE TABLE IF NOT EXISTS stock_movements (
  id INTEGER PRIMARY KEY,
  stock_id INTEGER NOT NULL REFERENCES stocks(id) ON DELETE CASCADE,
  type TEXT NOT NULL,
  quantity REAL NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  work_order_id INTEGER REFERENCES work_orders(id) ON DELETE SET NULL,
  user_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  origin_work_order_id INTEGER
);

CREATE TABLE IF NOT EXISTS idempotency_keys (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  key TEXT NOT NULL,
  method TEXT NOT NULL,
  path TEXT NOT NULL,
  status INTEGER NOT NULL,
  content_type TEXT NOT NULL,
  body TEXT NOT NULL,
  created_at TEXT NOT NULL,
  PRIMARY KEY (user_id, key)
);

CREATE INDEX IF NOT EXISTS idx_tokens_user ON access_tokens(user_id);
CREATE INDEX IF NOT EXISTS idx_movements_stock ON stock_movements(stock_id, id);
CREATE INDEX IF NOT EXISTS idx_steps_order ON work_order_steps(work_order_id, step_no);
CREATE INDEX IF NOT EXISTS idx_steps_from ON work_order_steps(from_cari_id);
CREATE INDEX IF NOT EXISTS idx_steps_to ON work_order_steps(to_cari_id);
CREATE INDEX IF NOT EXISTS idx_orders_stock ON work_orders(stock_id);
CREATE INDEX IF NOT EXISTS idx_idempotency_created ON idempotency_keys(created_at);
)SQL");
    addMovementOrigin(db);
    addUserState(db);
}

// Step 1 on PostgreSQL: the same tables. Ids are 64-bit identities, amounts double precision,
// digests bytea; texts compare and sort by their bytes (COLLATE "C"), as SQLite does; e-mail
// addresses are unique regardless of letter case, as SQLite's NOCASE made them.
void postgresBase(Database &db)
{
    db.exec(R"SQL(
CREATE TABLE users (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  name TEXT COLLATE "C" NOT NULL,
  email TEXT COLLATE "C" NOT NULL,
  password_hash TEXT NOT NULL,
  created_at TEXT COLLATE "C" NOT NULL,
  updated_at TEXT COLLATE "C" NOT NULL,
  is_active INTEGER NOT NULL DEFAULT 1,
  last_login_at TEXT COLLATE "C"
);
CREATE UNIQUE INDEX users_email_nocase ON users (lower(email));

CREATE TABLE access_tokens (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  token_hash BYTEA NOT NULL UNIQUE,
  created_at TEXT COLLATE "C" NOT NULL,
  last_used_at TEXT COLLATE "C" NOT NULL
);

CREATE TABLE caris (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  cari_code TEXT COLLATE "C" NOT NULL UNIQUE,
  cari_type TEXT COLLATE "C" NOT NULL,
  company_name TEXT COLLATE "C" NOT NULL,
  authorized_name TEXT COLLATE "C" NOT NULL DEFAULT '',
  phone TEXT COLLATE "C" NOT NULL DEFAULT '',
  email TEXT COLLATE "C" NOT NULL DEFAULT '',
  tax_office TEXT COLLATE "C" NOT NULL DEFAULT '',
  tax_number TEXT COLLATE "C" NOT NULL DEFAULT '',
  city TEXT COLLATE "C" NOT NULL DEFAULT '',
  district TEXT COLLATE "C" NOT NULL DEFAULT '',
  address TEXT COLLATE "C" NOT NULL DEFAULT '',
  notes TEXT COLLATE "C" NOT NULL DEFAULT '',
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT COLLATE "C" NOT NULL,
  updated_at TEXT COLLATE "C" NOT NULL
);

CREATE TABLE stocks (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  stock_code TEXT COLLATE "C" NOT NULL UNIQUE,
  name TEXT COLLATE "C" NOT NULL,
  unit TEXT COLLATE "C" NOT NULL,
  quantity DOUBLE PRECISION NOT NULL DEFAULT 0,
  purchase_price DOUBLE PRECISION NOT NULL DEFAULT 0,
  sale_price DOUBLE PRECISION NOT NULL DEFAULT 0,
  barcode TEXT COLLATE "C" NOT NULL DEFAULT '',
  description TEXT COLLATE "C" NOT NULL DEFAULT '',
  photo_path TEXT COLLATE "C",
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT COLLATE "C" NOT NULL,
  updated_at TEXT COLLATE "C" NOT NULL
);

CREATE TABLE work_orders (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  code TEXT COLLATE "C" NOT NULL UNIQUE,
  stock_id BIGINT NOT NULL REFERENCES stocks(id),
  initial_quantity DOUBLE PRECISION NOT NULL,
  unit TEXT COLLATE "C" NOT NULL,
  status TEXT COLLATE "C" NOT NULL,
  description TEXT COLLATE "C" NOT NULL DEFAULT '',
  created_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT COLLATE "C" NOT NULL,
  updated_at TEXT COLLATE "C" NOT NULL
);

CREATE TABLE work_order_steps (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  work_order_id BIGINT NOT NULL REFERENCES work_orders(id) ON DELETE CASCADE,
  step_no INTEGER NOT NULL,
  from_cari_id BIGINT REFERENCES caris(id),
  to_cari_id BIGINT NOT NULL REFERENCES caris(id),
  carrier_name TEXT COLLATE "C" NOT NULL DEFAULT '',
  sent_quantity DOUBLE PRECISION NOT NULL,
  received_quantity DOUBLE PRECISION,
  waste_quantity DOUBLE PRECISION NOT NULL DEFAULT 0,
  status TEXT COLLATE "C" NOT NULL,
  sent_at TEXT COLLATE "C" NOT NULL,
  received_at TEXT COLLATE "C",
  note TEXT COLLATE "C" NOT NULL DEFAULT '',
  photo_path TEXT COLLATE "C",
  user_id BIGINT REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT COLLATE "C" NOT NULL,
  updated_at TEXT COLLATE "C" NOT NULL,
  UNIQUE (work_order_id, step_no)
);

CREATE TABLE stock_movements (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  stock_id BIGINT NOT NULL REFERENCES stocks(id) ON DELETE CASCADE,
  type TEXT COLLATE "C" NOT NULL,
  quantity DOUBLE PRECISION NOT NULL,
  description TEXT COLLATE "C" NOT NULL DEFAULT '',
  work_order_id BIGINT REFERENCES work_orders(id) ON DELETE SET NULL,
  user_id BIGINT REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT COLLATE "C" NOT NULL,
  updated_at TEXT COLLATE "C" NOT NULL,
  origin_work_order_id BIGINT
);

CREATE TABLE idempotency_keys (
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  key TEXT COLLATE "C" NOT NULL,
  method TEXT COLLATE "C" NOT NULL,
  path TEXT COLLATE "C" NOT NULL,
  status INTEGER NOT NULL,
  content_type TEXT NOT NULL,
  body TEXT NOT NULL,
  created_at TEXT COLLATE "C" NOT NULL,
  PRIMARY KEY (user_id, key)
);

CREATE INDEX idx_tokens_user ON access_tokens(user_id);
CREATE INDEX idx_movements_stock ON stock_movements(stock_id, id);
CREATE INDEX idx_steps_order ON work_order_steps(work_order_id, step_no);
CREATE INDEX idx_steps_from ON work_order_steps(from_cari_id);
CREATE INDEX idx_steps_to ON work_order_steps(to_cari_id);
CREATE INDEX idx_orders_stock ON work_orders(stock_id);
CREATE INDEX idx_idempotency_created ON idempotency_keys(created_at);

-- Counts the writes of every server process on this database (lists cached by a process are
-- built again once it moved on).
CREATE SEQUENCE write_count;
)SQL");
}

// Step 2: failed logins per e-mail address and per client address, so that every server
// process on the database counts the same failures. `failures` holds the times of the failures
// within the window (milliseconds since 1970, oldest first, separated by spaces).
void addLoginThrottle(Database &db)
{
    db.exec(db.engine() == Engine::Postgres ? R"SQL(
CREATE TABLE login_throttle (
  key TEXT COLLATE "C" PRIMARY KEY,
  failures TEXT NOT NULL,
  locked_until BIGINT NOT NULL DEFAULT 0,
  locks INTEGER NOT NULL DEFAULT 0,
  last_failure BIGINT NOT NULL
);
CREATE INDEX idx_login_throttle_last ON login_throttle(last_failure);
)SQL"
                                            : R"SQL(
CREATE TABLE IF NOT EXISTS login_throttle (
  key TEXT PRIMARY KEY,
  failures TEXT NOT NULL,
  locked_until INTEGER NOT NULL DEFAULT 0,
  locks INTEGER NOT NULL DEFAULT 0,
  last_failure INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_login_throttle_last ON login_throttle(last_failure);
)SQL");
}

struct Step
{
    int version;
    void (*apply)(Database &db);
};

void base(Database &db)
{
    if (db.engine() == Engine::Postgres)
        postgresBase(db);
    else
        sqliteBase(db);
}

// Every step in order; a database records the last one it went through. A new step goes at the
// end with the next number and is never changed once released.
constexpr Step steps[] = {
    {1, base},
    {2, addLoginThrottle},
};

int recordedVersion(Database &db)
{
    auto query = db.prepare("SELECT value FROM meta WHERE key = 'schema_version'");
    if (!query.step())
        return 0;
    const auto version = parseInteger(query.text(0));
    return version ? static_cast<int>(*version) : 0;
}

} // namespace

int schemaVersion()
{
    return steps[std::size(steps) - 1].version;
}

void createSchema(Database &db)
{
    // One transaction for all steps: a server that stops half-way leaves the database as it was,
    // and a second process starting at the same moment waits for this one (the writers' lock),
    // then finds the steps done.
    Transaction transaction(db);
    db.exec("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    const int version = recordedVersion(db);
    if (version > schemaVersion())
        throw DatabaseError("the database was made by a newer lidora-server (schema version "
                            + std::to_string(version) + "; this program knows up to "
                            + std::to_string(schemaVersion()) + ")");
    for (const Step &step : steps) {
        if (step.version > version)
            step.apply(db);
    }
    if (version != schemaVersion()) {
        db.prepare("INSERT INTO meta (key, value) VALUES ('schema_version', ?1) "
                   "ON CONFLICT (key) DO UPDATE SET value = excluded.value")
            .bindAll(std::to_string(schemaVersion()))
            .run();
    }
    transaction.commit();
}

} // namespace lidora::server
