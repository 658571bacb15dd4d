/*
 * Reads a work order list answer through fastjson, building WorkOrderModel values straight from
 * the parsed elements. readWorkOrderListFast hands readFast a callback that takes the list and
 * lets readRows create one WorkOrderReader per share. Each reader owns its member tables and text
 * pools, so repeated strings in its share are interned once. For each order object the reader
 * switches on each known member's index and descends into the stock, the steps and the accounts.
 * Its numeric fallbacks match WorkOrderModel::fromJson: missing ids stay empty, quantities become
 * 0 and the step number becomes 1.
 */
#include "features/malzeme/data/models/work_order_fast_reader.h"

#include "core/network/fast_answer.h"
#include "core/utils/text_pool.h"

#include <array>
#include <limits>

namespace lidora {

namespace {

using namespace fastjson;

// The enumerators follow the order of kOrderMembers. forEachKnownMember reports a member by its
// index in the table, and the switch casts that index back to this enum, so reordering one side
// alone misreads fields.
enum class OrderMember { OrderId, Code, StockId, Stock, InitialQuantity, Unit, OrderStatus, Description, CreatedAt, Steps };
constexpr std::array<std::string_view, 10> kOrderMembers{
    "id", "code", "stock_id", "stock", "initial_quantity", "unit", "status", "description", "created_at", "steps"};

// Same order as kStockMembers, for the same index-to-enum cast.
enum class StockMember { StockCode, Name, Barcode, PhotoUrl, PhotoPath };
constexpr std::array<std::string_view, 5> kStockMembers{"stock_code", "name", "barcode", "photo_url", "photo_path"};

// Same order as kStepMembers; there are 14 entries on both sides.
enum class StepMember {
    StepId, StepNo, ToCariId, FromCari, ToCari, Carrier, Sent, Received, Waste, StepStatus, SentAt, ReceivedAt,
    Note, StepPhoto
};
constexpr std::array<std::string_view, 14> kStepMembers{
    "id", "step_no", "to_cari_id", "from_cari", "to_cari", "carrier_name", "sent_quantity", "received_quantity",
    "waste_quantity", "status", "sent_at", "received_at", "note", "photo_path"};

// Same order as kAccountMembers.
enum class AccountMember { CariCode, Company, Authorized };
constexpr std::array<std::string_view, 3> kAccountMembers{"cari_code", "company_name", "authorized_name"};

// The text fields, each with its own pool; the accounts a step comes from and goes to share theirs.
enum class OrderText { Code, Unit, Status, Description, CreatedAt, StockCode, StockName, Barcode, Photo, Count };
enum class StepText { Carrier, Status, SentAt, ReceivedAt, Note, Photo, CariCode, CariCompany, CariAuthorized, Count };

// Reads work orders with text pools, so repeated texts of the list are shared.
class WorkOrderReader
{
public:
    // Called for each row of a share; every row of that share goes through the same reader and so
    // shares its pools.
    WorkOrderModel operator()(Element row) { return order(objectOf(row)); }

private:
    WorkOrderModel order(Object object)
    {
        WorkOrderModel order;
        // seen records which known members occurred, so an order with no "stock" member at all can
        // be told apart below.
        const SeenMembers seen = forEachKnownMember(object, m_orderMembers, [&](int index, Element value) {
            using enum OrderMember;
            switch (static_cast<OrderMember>(index)) {
            case OrderId: order.id = integerOrNull(value); break;
            case Code: order.code = pooled(OrderText::Code, value); break;
            // A missing or non-integer stock id becomes 0, the model's default.
            case StockId: order.stockId = integerOrNull(value).value_or(0); break;
            case Stock: readStock(value, order); break;
            case InitialQuantity: order.initialQuantity = numberOrNull(value).value_or(0.0); break;
            // A null unit keeps the model's default "AD"; only a present, non-null value replaces
            // it.
            case Unit:
                if (!isNull(value))
                    order.unit = pooled(OrderText::Unit, value);
                break;
            case OrderStatus: order.status = pooled(OrderText::Status, value); break;
            case Description: order.description = pooled(OrderText::Description, value); break;
            case CreatedAt: order.createdAt = pooled(OrderText::CreatedAt, value); break;
            case Steps: readSteps(value, order); break;
            }
        });
        // readStock never ran, so the photo address is resolved here from an empty reference. This
        // gives the same result as a stock object that has no photo members.
        if (!seen.has(static_cast<int>(OrderMember::Stock)))
            order.photoUrl = m_pool.resolvedPhoto(QString());
        return order;
    }

    // Null gives an empty QString. Any other value goes through the pool for its field, so equal
    // texts within a share come back from one pool entry.
    QString pooled(OrderText field, Element value)
    {
        if (isNull(value))
            return QString();
        return m_orderTexts[static_cast<std::size_t>(field)].text(textView(value));
    }

    // The step counterpart, returning CompactText from the step pools.
    CompactText pooled(StepText field, Element value)
    {
        if (isNull(value))
            return CompactText();
        return m_stepTexts[static_cast<std::size_t>(field)].text(textView(value));
    }

    // The item's codes and photo; a "stock" member that is not an object reads as an empty one.
    void readStock(Element value, WorkOrderModel &order)
    {
        // Held until the whole stock object has been read, because photo_url and photo_path may
        // arrive in either order.
        std::optional<Element> url;
        std::optional<Element> path;
        if (isObject(value)) {
            forEachKnownMember(objectOf(value), m_stockMembers, [&](int index, Element member) {
                using enum StockMember;
                switch (static_cast<StockMember>(index)) {
                case StockCode: order.stockCode = pooled(OrderText::StockCode, member); break;
                case Name: order.stockName = pooled(OrderText::StockName, member); break;
                case Barcode: order.barcode = pooled(OrderText::Barcode, member); break;
                case PhotoUrl: url = member; break;
                case PhotoPath: path = member; break;
                }
            });
        }
        // "photo_url" wins when present (even empty); "photo_path" only stands in when it is absent or null.
        QString photo;
        if (url && !isNull(*url))
            photo = pooled(OrderText::Photo, *url);
        else if (path && !isNull(*path))
            photo = pooled(OrderText::Photo, *path);
        // Runs even when both members are missing, so photoUrl is then whatever resolvedPhoto
        // gives for an empty reference.
        order.photoUrl = m_pool.resolvedPhoto(photo);
    }

    // Route steps; a "steps" member that is not an array reads as none.
    void readSteps(Element value, WorkOrderModel &order)
    {
        if (!isArray(value))
            return;
        const Array steps = arrayOf(value);
        // The count is known up front, so the list allocates once.
        order.steps.reserve(static_cast<qsizetype>(steps.size()));
        for (const Element element : steps)
            order.steps.append(step(objectOf(element)));
    }

    WorkOrderStepModel step(Object object)
    {
        WorkOrderStepModel step;
        forEachKnownMember(object, m_stepMembers, [&](int index, Element value) {
            using enum StepMember;
            switch (static_cast<StepMember>(index)) {
            case StepId: step.id = integerOrNull(value); break;
            // A missing step number, or one outside the int range, falls back to 1. For example,
            // 3000000000 exceeds 2147483647 and becomes 1.
            case StepNo: {
                const std::optional<qint64> no = integerOrNull(value);
                step.stepNo = no && *no >= std::numeric_limits<int>::min() && *no <= std::numeric_limits<int>::max()
                    ? static_cast<int>(*no)
                    : 1;
                break;
            }
            case ToCariId: step.toCariId = integerOrNull(value); break;
            case FromCari: readAccount(value, step.fromCariCode, step.fromCariName); break;
            case ToCari: readAccount(value, step.toCariCode, step.toCariName); break;
            case Carrier: step.carrierName = pooled(StepText::Carrier, value); break;
            case Sent: step.sentQuantity = numberOrNull(value).value_or(0.0); break;
            // Stays empty when absent or null, so a step not yet received differs from one
            // received as 0.
            case Received: step.receivedQuantity = numberOrNull(value); break;
            case Waste: step.wasteQuantity = numberOrNull(value).value_or(0.0); break;
            case StepStatus: step.status = pooled(StepText::Status, value); break;
            case SentAt: step.sentAt = pooled(StepText::SentAt, value); break;
            case ReceivedAt: step.receivedAt = pooled(StepText::ReceivedAt, value); break;
            case Note: step.note = pooled(StepText::Note, value); break;
            case StepPhoto: step.photoPath = pooled(StepText::Photo, value); break;
            }
        });
        return step;
    }

    // An account's code and name (the company, else the contact person); not an object reads as empty.
    void readAccount(Element value, CompactText &code, CompactText &name)
    {
        // Code and name keep their earlier values when the account is not an object.
        if (!isObject(value))
            return;
        CompactText company;
        CompactText authorized;
        forEachKnownMember(objectOf(value), m_accountMembers, [&](int index, Element member) {
            using enum AccountMember;
            switch (static_cast<AccountMember>(index)) {
            case CariCode: code = pooled(StepText::CariCode, member); break;
            case Company: company = pooled(StepText::CariCompany, member); break;
            case Authorized: authorized = pooled(StepText::CariAuthorized, member); break;
            }
        });
        // The company name wins unless it is empty. For example, company "" with authorized "X"
        // gives the name "X".
        name = company.isEmpty() ? authorized : company;
    }

    // Member tables are built once per reader and reused for every object in its share.
    MemberTable<kOrderMembers.size()> m_orderMembers{kOrderMembers};
    MemberTable<kStockMembers.size()> m_stockMembers{kStockMembers};
    MemberTable<kStepMembers.size()> m_stepMembers{kStepMembers};
    MemberTable<kAccountMembers.size()> m_accountMembers{kAccountMembers};
    WorkOrderTextPool m_pool; // the photo addresses
    // One pool per OrderText field, indexed by the enum; Count sizes the array.
    std::array<TextPool, static_cast<std::size_t>(OrderText::Count)> m_orderTexts;
    std::array<CompactTextPool, static_cast<std::size_t>(StepText::Count)> m_stepTexts;
};

} // namespace

std::optional<WorkOrderList> readWorkOrderListFast(const HttpResponse &response)
{
    // A fresh reader per share keeps the pools of different shares apart.
    return readFast(response, [](Document &document) {
        // A paged answer keeps its rows one level further down, under "data" again.
        // Each share of the rows has its own pool; the pools point into the document, which outlives them.
        return readRows<WorkOrderModel>(document.listAt(2), [] { return WorkOrderReader(); });
    });
}

} // namespace lidora
