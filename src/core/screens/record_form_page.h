#pragma once

#include "core/screens/form_change_guard.h"
#include "core/widgets/page.h"

#include <QCoro/QCoroTask>

#include <optional>

class QBoxLayout;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace lidora {

class BusyButton;
class FormField;
class FormLoadErrorView;
class FormNotFoundView;

// Fields side by side, or one under the other when the row is narrower than 520 pixels.
class FormFieldRow : public QWidget
{
public:
    FormFieldRow(const QList<QWidget *> &fields, QWidget *parent);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QBoxLayout *m_layout;
};

// What one record form says, and where it goes back to.
struct RecordFormSetup
{
    QString formTitle;      // the title of the error and not-found views ("Cari Formu")
    QString loadErrorTitle; // "Cari bilgileri yüklenemedi"
    QString newTitle;       // the top bar of a new record
    QString editTitle;      // the top bar of an edited record
    QString backLabel;      // the top bar's back arrow ("Cari Listesine Dön")
    QString backRoute;      // where "Vazgeç" and the back arrow go when there is nothing to go back to
    QString loadingName;    // object name of the loading view
    QString scrollName;     // object name of the form's scroll area
    int width = 860;
};

// A form screen that creates (no id) or edits one record: a spinner while what it needs loads, the
// error with "Tekrar Dene", "Kayıt bulunamadı." for a record that is gone, or the form: a top bar with
// the back arrow and "Ana Menü", the screen's sections, "Vazgeç" and "Kaydet" / "Güncelle", and the home
// button. Ctrl+S saves from anywhere in the form; Enter saves from the one-line fields the screen wires
// to requestSave(). Saving validates first (the first failing field gets the focus), shows the save
// button busy, and on success shows the screen's message and goes where the screen says; a failed save
// keeps everything typed. Leaving a form with changes asks first (FormChangeGuard).
//
// A screen adds its sections to column() and calls finishForm() last in its constructor.
class RecordFormPage : public Page, public FormChangeGuard
{
    Q_OBJECT
public:
    bool isEdit() const { return m_id.has_value(); }
    bool isSaving() const { return m_saving; }

protected:
    RecordFormPage(std::optional<qint64> id, RecordFormSetup setup, QWidget *parent = nullptr);

    std::optional<qint64> id() const { return m_id; }
    QWidget *columnBox() const { return m_columnBox; }
    QVBoxLayout *column() const { return m_column; }
    QScrollArea *scrollArea() const { return m_scroll; }

    // Adds the buttons under the sections and starts loading.
    void finishForm();

    // Reads what the form needs and fills it; false when the record is not there. Throws on failure.
    // After each co_await it returns at once when the screen is gone (pageStillShown).
    virtual QCoro::Task<bool> loadRecord() = 0;
    // The field that gets the focus once the form shows.
    virtual QWidget *firstField() const = 0;
    // The fields checked before a save, in the order of the form.
    virtual QList<FormField *> checkedFields() const = 0;

    struct Saved
    {
        QString message;   // shown in green
        QString location;  // where the screen goes
    };
    // Writes the form's record. Throws on failure. After each co_await it returns at once when the
    // screen is gone (pageStillShown).
    virtual QCoro::Task<Saved> writeRecord() = 0;

    QCoro::Task<> requestSave();
    // Back (the top bar's arrow, "Vazgeç", the error views' "Geri").
    void leave();

private:
    QWidget *buildForm();
    void showView(QWidget *view);
    void setSaving(bool saving);
    QCoro::Task<> load();

    std::optional<qint64> m_id;
    RecordFormSetup m_setup;
    bool m_saving = false;
    bool m_loadRunning = false;

    QStackedWidget *m_views;
    QWidget *m_loadingView;
    FormLoadErrorView *m_errorView;
    FormNotFoundView *m_notFoundView;
    QWidget *m_formView;
    QScrollArea *m_scroll;
    QWidget *m_columnBox;
    QVBoxLayout *m_column;
    BusyButton *m_cancelButton = nullptr;
    BusyButton *m_saveButton = nullptr;
};

} // namespace lidora
