#pragma once

#include "features/malzeme/data/models/work_order_step_model.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace lidora {

// The colours of a status pill: text and icon colour, and the pale fill behind them.
struct StatusColors
{
    QColor foreground;
    QColor background;
};

// A work order: one stock item followed through its chain of route steps.
struct WorkOrderModel
{
    std::optional<qint64> id;
    QString code;
    qint64 stockId = 0;
    QString stockCode;
    QString stockName;
    QString barcode;
    QString photoUrl; // loadable address of the item's photo; empty when there is none
    double initialQuantity = 0;
    QString unit = QStringLiteral("AD");
    QString status;
    QString description;
    QString createdAt;
    QList<WorkOrderStepModel> steps;

    // Tolerant reader (a repeated member counts once, the last). Raises TypeError when an element of
    // "steps" is not an object. A pool shares repeated texts across the records of one answer.
    static WorkOrderModel fromJson(records::Object json, WorkOrderTextPool *pool = nullptr);
    // The orders of a list answer (the value after the common handling): an array, or an object whose
    // "data" is one (a paged answer), else ApiError with `formatMessage`; an element that is not an
    // object raises TypeError. A long list is read in shares on the thread pool.
    static QList<WorkOrderModel> listFromJson(const std::optional<records::Value> &value, const QString &formatMessage);
    // The orders of a whole list answer: the same reading, a long answer parsed in runs of rows
    // (records::readList).
    static QList<WorkOrderModel> listFromAnswer(const HttpResponse &response, const QString &fallbackMessage,
                                                const QString &formatMessage);

    // The step with the highest step number (the first of equals); nullptr without steps.
    const WorkOrderStepModel *lastStep() const;
    // The sum of the steps' waste.
    double totalWaste() const;
    // Where the material is now: the last step's destination as "code - name", the code or the name
    // alone, or "-".
    QString currentCariText() const;

    QString statusLabel() const { return statusLabelFor(status); }
    StatusColors statusColors() const { return statusColorsFor(status); }

    // "active" "Devam Ediyor" (green), "completed" "Tamamlandı" (blue), "cancelled" "İptal" (red); any
    // other value is shown as it is, in slate grey. Compared case-sensitively.
    static QString statusLabelFor(const QString &status);
    static StatusColors statusColorsFor(const QString &status);
};

using WorkOrderList = QList<WorkOrderModel>;

} // namespace lidora
