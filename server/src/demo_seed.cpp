#include "demo_seed.h"

#include "database.h"
#include "passwords.h"
#include "storage.h"
#include "users.h"

namespace lidora::server {

void seedDemo(Database &db, Storage &storage, const std::string &password)
{
    (void)storage;
    auto lock = db.lock();
    if (auto user = findUserByEmail(db, demoEmail)) {
        if (!verifyPassword(user->passwordHash, password))
            updatePasswordHash(db, user->id, hashPassword(password));
        return;
    }
    insertUser(db, "Demo Kullanıcı", demoEmail, hashPassword(password));
}

} // namespace lidora::server
