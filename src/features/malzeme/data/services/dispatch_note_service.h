#pragma once

#include "core/pdf/pdf_layout.h"
#include "features/cari/data/models/cari_model.h"
#include "features/cari/data/services/cari_api_service.h"
#include "features/malzeme/data/models/work_order_model.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace lidora {

// Everything a dispatch note prints for one route step on its way to a subcontractor.
struct DispatchNote
{
    qint64 orderId = 0;
    QString orderCode;
    qint64 stepNo = 0;
    QString stockCode;
    QString stockName;
    double quantity = 0;
    QString unit;
    QString carrier;      // empty: a line is left to fill in by hand
    QString sentAt;       // the step's ISO time of sending
    QString origin;       // where the material leaves from ("code - name")
    QDateTime printedAt;
    QString firmName;     // empty: printed as a clear placeholder
    QString firmAddress;
    QString partnerCode;
    QString partnerName;
    QString partnerAddress; // address, district / city, tax office and number, one per line

    // The text of the note's QR code.
    QString receiveCodeText() const;

    // The note of `step` of `order`: the firm from the configuration, the receiving account from
    // `partner` when it was found (else the step's own code and name, without an address).
    static DispatchNote from(const WorkOrderModel &order, const WorkOrderStepModel &step,
                             const std::optional<CariModel> &partner, const QDateTime &printedAt);
};

// Builds the one-page A4 dispatch note of a route step (parties, item, quantity, carrier, dates, the QR
// code that opens the step's receipt, signature boxes) and saves it through the file-save plug-in. The
// page is laid out and painted on the thread pool; only the bytes come back.
class DispatchNoteService
{
public:
    // `accounts` looks up the receiving account; the screen passes the program's account service.
    explicit DispatchNoteService(CariApiService accounts = CariApiService());

    // Looks up the receiving account (GET /caris/{id}), builds the note and asks where to save it. The
    // saved path, or nothing when the user cancelled. A failed lookup or save reaches the caller.
    QCoro::Task<std::optional<QString>> save(WorkOrderModel order, WorkOrderStepModel step);
    // The note with the receiving account looked up.
    QCoro::Task<DispatchNote> prepare(WorkOrderModel order, WorkOrderStepModel step);
    // The document bytes, built off the window's thread.
    QCoro::Task<QByteArray> buildPdf(DispatchNote note);

    // Pure: lays out and paints the note (safe on a worker thread).
    static pdf::Document::Result build(const pdf::Fonts &fonts, const DispatchNote &note);
    // "sevk_irsaliyesi_<order code>_adim<step>_<yyyy-MM-dd_HH-mm>", with characters unsafe in file
    // names replaced by "_".
    static QString fileName(const DispatchNote &note);

    static const QString title;
    static const QString missingFirmName;
    static const QString missingFirmAddress;

    // The clock of the printing date and the file name (tests fix it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    CariApiService m_accounts;
    std::function<QDateTime()> m_clock;
};

} // namespace lidora
