#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace lidora {

class BusyButton;
class TopBar;

// Base of every screen: page background, an optional top bar whose back arrow pops the router, and a
// content layout below it.
class Page : public QWidget
{
    Q_OBJECT
public:
    explicit Page(QWidget *parent = nullptr);

    // Adds the top bar with `title`; the back arrow shows when the router can go back.
    TopBar *setupTopBar(const QString &title);
    TopBar *topBar() const { return m_topBar; }
    QVBoxLayout *contentLayout() const { return m_content; }
    void setPageBackground(const QColor &color);

protected:
    void showEvent(QShowEvent *event) override;

private:
    TopBar *m_topBar = nullptr;
    QVBoxLayout *m_root;
    QVBoxLayout *m_content;
};

// True while a screen is on the router's page stack (or was never put on one, as in a test that
// shows it alone). A page the router has removed is on its way out and must not act any more.
bool pageStillShown(const QPointer<QWidget> &page);

// The outlined "Ana Menüye Dön" button at the foot of a screen; it opens the home screen.
BusyButton *makeHomeButton(QWidget *parent);

} // namespace lidora
