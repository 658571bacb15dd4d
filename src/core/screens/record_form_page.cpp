/*
 * Builds the create/edit form screen and drives it through four stacked views: loading, load
 * error, not found and the form. The constructor builds every view, but loading starts only when
 * the subclass calls finishForm() at the end of its own constructor. load() awaits loadRecord()
 * and picks a view from its result or exception. requestSave() validates checkedFields(), awaits
 * writeRecord() and navigates to the location it returns. Both coroutines hold a QPointer and
 * check pageStillShown() after each await before touching any member. FormFieldRow is a small
 * helper that stacks its fields vertically on narrow rows.
 */
#include "core/screens/record_form_page.h"

#include "core/network/errors.h"
#include "core/router/home_routes.h"
#include "core/router/navigator.h"
#include "core/theme/app_colors.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/centered_column.h"
#include "core/widgets/form_states.h"
#include "core/widgets/labelled_fields.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/spinner.h"
#include "core/widgets/top_bar.h"

#include <QBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>

namespace lidora {

FormFieldRow::FormFieldRow(const QList<QWidget *> &fields, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(14);
    for (QWidget *field : fields)
        m_layout->addWidget(field, 1, Qt::AlignTop);
}

void FormFieldRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The threshold is the row's own width. At 480 pixels the fields stack; at 600 they sit side
    // by side.
    const auto direction = width() < 520 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // Sets the direction only when it changes, so a plain resize does not trigger a relayout.
    if (m_layout->direction() != direction)
        m_layout->setDirection(direction);
}

RecordFormPage::RecordFormPage(std::optional<qint64> id, RecordFormSetup setup, QWidget *parent)
    : Page(parent)
    , m_id(id)
    , m_setup(std::move(setup))
{
    // Holds the four views. showView() switches between them by widget, so the order of adding
    // them does not matter.
    m_views = new QStackedWidget(this);
    m_loadingView = new QWidget(m_views);
    m_loadingView->setObjectName(m_setup.loadingName);
    auto *loadingLayout = new QVBoxLayout(m_loadingView);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new Spinner(36, AppColors::navy, m_loadingView), 0, Qt::AlignCenter);
    loadingLayout->addStretch();
    m_views->addWidget(m_loadingView);
    m_errorView = new FormLoadErrorView(m_setup.formTitle, m_setup.loadErrorTitle, m_views);
    connect(m_errorView, &FormLoadErrorView::backRequested, this, &RecordFormPage::leave);
    // Goes through load(), whose m_loadRunning guard ignores presses while a load is already
    // running.
    connect(m_errorView, &FormLoadErrorView::retryRequested, this, [this] { load(); });
    m_views->addWidget(m_errorView);
    m_notFoundView = new FormNotFoundView(m_setup.formTitle, m_views);
    connect(m_notFoundView, &FormNotFoundView::backRequested, this, &RecordFormPage::leave);
    connect(m_notFoundView, &FormNotFoundView::homeRequested, this, [] { Navigator::go(home::routes::home()); });
    m_views->addWidget(m_notFoundView);
    // Builds only the frame and the top bar. The screen's sections are added to column()
    // afterwards.
    m_formView = buildForm();
    m_views->addWidget(m_formView);
    contentLayout()->addWidget(m_views, 1);

    // Ctrl+S saves from anywhere in the form.
    auto *saveShortcut = new QShortcut(QKeySequence::Save, m_formView, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(saveShortcut, &QShortcut::activated, this, [this] { requestSave(); });
    // The spinner shows from construction until finishForm() starts the first load.
    m_views->setCurrentWidget(m_loadingView);
}

QWidget *RecordFormPage::buildForm()
{
    auto *view = new QWidget(m_views);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // m_id is set in the initializer list, so isEdit() is already valid here.
    auto *bar = new CentredTopBar(isEdit() ? m_setup.editTitle : m_setup.newTitle, m_setup.backLabel, view);
    connect(bar, &CentredTopBar::leadingClicked, this, &RecordFormPage::leave);
    connect(bar->addAction(QStringLiteral("home"), QStringLiteral("Ana Menü")), &QToolButton::clicked, this,
            [] { Navigator::go(home::routes::home()); });
    layout->addWidget(bar);

    const CenteredColumn frame = makeCenteredColumn(view, m_setup.width);
    m_scroll = frame.scroll;
    m_scroll->setObjectName(m_setup.scrollName);
    m_columnBox = frame.box;
    m_column = frame.layout;
    layout->addWidget(m_scroll, 1);
    return view;
}

void RecordFormPage::finishForm()
{
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_cancelButton = new BusyButton(QStringLiteral("Vazgeç"), QStringLiteral("close"), BusyButton::Variant::Outlined, m_columnBox);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancelButton, &QPushButton::clicked, this, &RecordFormPage::leave);
    // The label follows isEdit(): "Güncelle" for an existing record, "Kaydet" for a new one.
    m_saveButton = new BusyButton(isEdit() ? QStringLiteral("Güncelle") : QStringLiteral("Kaydet"), QStringLiteral("save"),
                                  BusyButton::Variant::Filled, m_columnBox);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] { requestSave(); });
    buttons->addWidget(m_cancelButton, 1);
    buttons->addWidget(m_saveButton, 1);
    m_column->addSpacing(4);
    m_column->addLayout(buttons);
    m_column->addWidget(makeHomeButton(m_columnBox));
    m_column->addStretch();
    // Called here, not in the base constructor: loadRecord() is pure virtual and resolves to the
    // screen's override only once the screen's own constructor is running.
    load();
}

void RecordFormPage::showView(QWidget *view)
{
    m_views->setCurrentWidget(view);
}

void RecordFormPage::setSaving(bool saving)
{
    // m_saving is what makes requestSave() ignore a second save. Cancel is disabled so the user
    // cannot leave mid-write.
    m_saving = saving;
    setSavingForm(saving);
    m_saveButton->setBusy(saving, QStringLiteral("Kaydediliyor..."));
    m_cancelButton->setEnabled(!saving);
}

QCoro::Task<> RecordFormPage::load()
{
    // "Tekrar Dene" pressed again while the form loads reads nothing more.
    if (m_loadRunning)
        co_return;
    m_loadRunning = true;
    // The page can be destroyed while loadRecord() is suspended. The QPointer lets
    // pageStillShown() detect that before any member is touched.
    QPointer<QWidget> self(this);
    showView(m_loadingView);
    bool found = false;
    std::exception_ptr failure;
    // The exception is only stored here. It is handled after the page check, because reporting it
    // needs m_errorView.
    try {
        found = co_await loadRecord();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!pageStillShown(self))
        co_return;
    // Cleared only after the page check; when the page is gone, nothing is left to reset.
    m_loadRunning = false;
    if (failure) {
        m_errorView->setMessage(cleanedErrorText(failure));
        showView(m_errorView);
        co_return;
    }
    if (!found) {
        showView(m_notFoundView);
        co_return;
    }
    showView(m_formView);
    // Taken after the form is filled, so the loaded values count as unchanged and leaving right
    // away does not ask.
    markUnchanged(m_formView);
    firstField()->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> RecordFormPage::requestSave()
{
    // Ignores a save while one is running, and also while the loading, error or not-found view is
    // shown.
    if (m_saving || m_views->currentWidget() != m_formView)
        co_return;
    FormField *firstInvalid = nullptr;
    // Every field is validated, so each one shows its own state, but only the first failure in
    // form order gets the focus. If fields 2 and 4 fail, the focus goes to field 2.
    for (FormField *field : checkedFields()) {
        if (!field->validate() && !firstInvalid)
            firstInvalid = field;
    }
    if (firstInvalid) {
        firstInvalid->editor()->setFocus(Qt::OtherFocusReason);
        // Scrolls so the field sits 20 pixels from the sides and 40 from the top or bottom.
        m_scroll->ensureWidgetVisible(firstInvalid, 20, 40);
        co_return;
    }
    setSaving(true);
    QPointer<QWidget> self(this);
    Saved saved;
    std::exception_ptr failure;
    try {
        saved = co_await writeRecord();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!pageStillShown(self))
        co_return;
    // Restores the buttons before reporting. On failure the fields keep what was typed and only
    // the error bar appears.
    setSaving(false);
    if (failure) {
        MessageBar::show(this, cleanedErrorText(failure), MessageBar::Kind::Error);
        co_return;
    }
    markUnchanged(m_formView); // saved: nothing is lost by leaving
    MessageBar::show(this, saved.message, MessageBar::Kind::Success);
    Navigator::go(saved.location);
}

void RecordFormPage::leave()
{
    Navigator::popOr(m_setup.backRoute);
}

} // namespace lidora
