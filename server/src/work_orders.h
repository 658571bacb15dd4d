#pragma once

#include <boost/json/object.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lidora::server {

class Database;
struct CariRecord;
struct StockRecord;

// Step statuses: on the way, and received back.
inline constexpr const char *stepSent = "sent";
inline constexpr const char *stepReceived = "received";

// Order statuses.
inline constexpr const char *orderActive = "active";
inline constexpr const char *orderCompleted = "completed";
inline constexpr const char *orderCancelled = "cancelled";

struct StepRecord
{
    std::int64_t id = 0;
    std::int64_t workOrderId = 0;
    std::int64_t stepNo = 1;
    std::optional<std::int64_t> fromCariId;
    std::int64_t toCariId = 0;
    std::string carrierName;
    double sentQuantity = 0;
    std::optional<double> receivedQuantity;
    double wasteQuantity = 0;
    std::string status = stepSent;
    std::string sentAt;
    std::optional<std::string> receivedAt;
    std::string note;
    std::optional<std::string> photoPath;
    std::optional<std::int64_t> userId;
    std::string createdAt;
    std::string updatedAt;
};

struct WorkOrderRecord
{
    std::int64_t id = 0;
    std::string code;
    std::int64_t stockId = 0;
    double initialQuantity = 0;
    std::string unit;
    std::string status = orderActive;
    std::string description;
    std::optional<std::int64_t> createdBy;
    std::string createdAt;
    std::string updatedAt;
    std::vector<StepRecord> steps; // by step number
};

// The step with the highest number, or none.
const StepRecord *lastStep(const WorkOrderRecord &order);

std::optional<WorkOrderRecord> findWorkOrder(Database &db, std::int64_t id);
// All orders with their steps, newest first.
std::vector<WorkOrderRecord> listWorkOrders(Database &db);
// "IE-" and the number after the highest one ever used, at least four digits.
std::string nextWorkOrderCode(Database &db);

void insertWorkOrder(Database &db, WorkOrderRecord &order);
void insertStep(Database &db, StepRecord &step);
void saveReceipt(Database &db, const StepRecord &step);
void setWorkOrderStatus(Database &db, std::int64_t id, const std::string &status);
void deleteWorkOrderRecord(Database &db, std::int64_t id);

// Looks up the stock items and current accounts that orders refer to, once each.
class WorkOrderJson
{
public:
    WorkOrderJson(Database &db, std::string origin);
    // The order with "stock" (the item's record), "steps" (each with "from_cari" and "to_cari"
    // records, null when absent) and the photo addresses on the origin.
    boost::json::object order(const WorkOrderRecord &order);

private:
    boost::json::value step(const StepRecord &step);
    boost::json::value cari(std::optional<std::int64_t> id);
    boost::json::value stock(std::int64_t id);

    Database &m_db;
    std::string m_origin;
    std::map<std::int64_t, boost::json::value> m_caris;
    std::map<std::int64_t, boost::json::value> m_stocks;
};

} // namespace lidora::server
