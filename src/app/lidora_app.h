#pragma once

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

private:
    std::unique_ptr<ProviderScope> m_scope;
};

} // namespace lidora
