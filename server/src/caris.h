#pragma once

#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lidora::server {

class Database;

// One current account as stored.
struct CariRecord
{
    std::int64_t id = 0;
    std::string cariCode;
    std::string cariType = "musteri";
    std::string companyName;
    std::string authorizedName;
    std::string phone;
    std::string email;
    std::string taxOffice;
    std::string taxNumber;
    std::string city;
    std::string district;
    std::string address;
    std::string notes;
    bool isActive = true;
    std::string createdAt;
    std::string updatedAt;
};

// The five kinds of current account, by their stored names.
bool isCariType(const std::string &type);

std::optional<CariRecord> findCari(Database &db, std::int64_t id);
// All accounts, newest first.
std::vector<CariRecord> listCaris(Database &db);
// True when another account (not excludedId) already has the code.
bool cariCodeTaken(Database &db, const std::string &code, std::int64_t excludedId);
// Stores a new account (id and time stamps are set) or updates an existing one.
void insertCari(Database &db, CariRecord &cari);
void updateCari(Database &db, CariRecord &cari);
void deleteCari(Database &db, std::int64_t id);
// True when a route step goes from or to the account.
bool cariUsedByWorkOrders(Database &db, std::int64_t id);

// The record's JSON: "id", the record keys in their usual order, "created_at", "updated_at".
boost::json::object cariJson(const CariRecord &cari);

} // namespace lidora::server
