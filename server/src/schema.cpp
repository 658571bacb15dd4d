#include "schema.h"

#include "database.h"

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
    Transaction transaction(db);
    db.exec("ALTER TABLE stock_movements ADD COLUMN origin_work_order_id INTEGER");
    db.exec("UPDATE stock_movements SET origin_work_order_id = work_order_id WHERE work_order_id IS NOT NULL");
    db.exec("UPDATE stock_movements SET origin_work_order_id = 0 WHERE work_order_id IS NULL AND "
            "description LIKE 'İş emri IE-%' AND (description LIKE '% ile çıkış' "
            "OR description LIKE '% tamamlandı, stoğa dönüş' OR description LIKE '% silindi, stoğa dönüş')");
    transaction.commit();
}

// Databases made before accounts could be disabled get the columns of that (every existing
// account stays active) and of the last login.
void addUserState(Database &db)
{
    if (hasColumn(db, "users", "is_active"))
        return;
    Transaction transaction(db);
    db.exec("ALTER TABLE users ADD COLUMN is_active INTEGER NOT NULL DEFAULT 1");
    db.exec("ALTER TABLE users ADD COLUMN last_login_at TEXT");
    transaction.commit();
}

} // namespace

void createSchema(Database &db)
{
    db.exec(R"SQL(
CREATE TABLE IF NOT EXISTS meta (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);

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

} // namespace lidora::server
