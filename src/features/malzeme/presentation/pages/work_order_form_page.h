#pragma once

#include "core/screens/form_change_guard.h"
#include "core/widgets/page.h"
#include "features/malzeme/data/models/work_order_model.h"

#include <QCoro/QCoroTask>

#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace lidora {

class BusyButton;
class ChoiceField;
class NoteField;
class TextField;
struct CariModel;
struct StockModel;

// One screen, two modes. Without an order id ("/malzeme/yeni") it creates a work order together with
// its first route step: stock item, quantity, first destination, optional origin. With an order id
// ("/malzeme/:id/rota-yeni") it sends the material that came back with the order's last step on to
// a new destination: quantity and origin come from that step and cannot be edited. Both modes take a
// carrier, a description, a route note and an optional photo.
class WorkOrderFormPage : public Page, public FormChangeGuard
{
    Q_OBJECT
public:
    explicit WorkOrderFormPage(std::optional<qint64> workOrderId, QWidget *parent = nullptr);

    bool isNewOrder() const { return !m_workOrderId.has_value(); }
    // What the body shows: "loading", "error" or "form".
    QString bodyState() const;
    QString errorText() const;

    // The texts of the choices.
    static QString stockLabel(const StockModel &stock);
    static QString cariLabel(const CariModel &cari);
    static QString cariNameById(const QList<CariModel> &caris, std::optional<qint64> id);
    // Empty when the text reads as a number above 0, else "Geçerli miktar giriniz".
    static QString quantityError(const QString &text);

    TextField *quantityField() const { return m_quantity; }
    TextField *carrierField() const { return m_carrier; }
    NoteField *descriptionField() const { return m_description; }
    NoteField *noteField() const { return m_note; }
    ChoiceField *stockField() const { return m_stockField; }
    ChoiceField *originField() const { return m_originField; }
    ChoiceField *destinationField() const { return m_destinationField; }
    BusyButton *saveButton() const { return m_saveButton; }
    QString unit() const { return m_unit; }
    std::optional<QString> photoPath() const { return m_photoPath; }
    // The "Rota Kaynağı" lines of the new-route-step mode ("Nereden" -> "C-0001 - Demir").
    QString sourceLine(const QString &label) const;

    QCoro::Task<> save();
    QCoro::Task<> pickPhoto();
    void setPhoto(const std::optional<QString> &path);

private:
    void onStateChanged();
    void buildForm();
    void refreshChoices();
    void applyRouteDefaults(const WorkOrderModel &order);
    void updateSource(const WorkOrderModel &order);
    void updateQuantityLabel();
    void updatePhotoArea();
    void showPhotoPage(int index);
    QCoro::Task<> loadPreview(QString path);
    void setSaving(bool saving);
    void addRemovePhotoButton(QWidget *host, const QString &objectName);
    QString extraFormState() const override;
    void showMessage(const QString &text);

    std::optional<qint64> m_workOrderId;
    std::optional<qint64> m_stockId;
    std::optional<qint64> m_originId;
    std::optional<qint64> m_destinationId;
    QString m_unit = QStringLiteral("AD");
    QString m_routeQuantity; // the quantity text of a new route step
    std::optional<QString> m_photoPath;
    bool m_saving = false;
    bool m_routeDefaultsApplied = false;

    QStackedWidget *m_body;
    QLabel *m_error;
    QWidget *m_form = nullptr;
    TextField *m_quantity = nullptr;
    TextField *m_carrier = nullptr;
    NoteField *m_description = nullptr;
    NoteField *m_note = nullptr;
    ChoiceField *m_stockField = nullptr;
    ChoiceField *m_originField = nullptr;
    ChoiceField *m_destinationField = nullptr;
    QVBoxLayout *m_sourceLines = nullptr;
    QWidget *m_sourcePhoto = nullptr;
    QString m_sourcePhotoPath;
    QStackedWidget *m_photoArea = nullptr;
    QLabel *m_photoPreview = nullptr;
    BusyButton *m_photoButton = nullptr;
    BusyButton *m_saveButton = nullptr;
};

} // namespace lidora
