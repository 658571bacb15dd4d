#pragma once

#include "core/router/router.h"
#include "core/widgets/form_snapshot.h"

#include <QPointer>
#include <QWidget>

namespace lidora {

// The unsaved-changes guard of a form screen. The screen marks its form unchanged once the form shows
// the record (or the defaults of a new one) and again after a successful save; while the form differs
// from that, the router asks before the screen is left (see LeaveGuard). Nothing is guarded while
// the form is being saved, or before it was ever marked (a form that could not load).
class FormChangeGuard : public LeaveGuard
{
public:
    void markUnchanged(QWidget *form)
    {
        m_form = form;
        m_snapshot.take(form);
        m_extra = extraFormState();
    }
    void forgetForm() { m_snapshot.clear(); }
    void setSavingForm(bool saving) { m_savingForm = saving; }

    bool hasUnsavedChanges() const override
    {
        return m_form && !m_savingForm && m_snapshot.isTaken() && (m_snapshot.differs(m_form) || m_extra != extraFormState());
    }

protected:
    ~FormChangeGuard() override = default;
    // What the form holds besides its fields (a choice kept by the screen, a picked photo).
    virtual QString extraFormState() const { return {}; }

private:
    QPointer<QWidget> m_form;
    FormSnapshot m_snapshot;
    QString m_extra;
    bool m_savingForm = false;
};

} // namespace lidora
