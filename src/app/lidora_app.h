#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace lidora {

class ProviderScope;

// The root of the application: owns the one provider scope, installs the light theme and shows the
// router's page stack, starting at the initial location.
class LidoraApp : public QWidget
{
    Q_OBJECT
public:
    explicit LidoraApp(QWidget *parent = nullptr, const QString &initialLocation = QString());
    ~LidoraApp() override;

    // Builds the root inside the host's view widget and shows the first screen.
    static LidoraApp *start(QWidget *view);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Closing the window with unsaved changes on a screen asks first; once agreed, closes it again.
    QCoro::Task<> closeAfterAsking();

    std::unique_ptr<ProviderScope> m_scope;
    QPointer<QWidget> m_watchedWindow;
    bool m_closeAgreed = false;
};

} // namespace lidora
