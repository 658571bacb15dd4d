#pragma once

#include <QPointer>
#include <QWidget>

class QFrame;
class QVariantAnimation;

namespace lidora {

// A modal layer inside a window: it dims the whole window, holds one white panel (centred, or
// sliding up from the bottom), keeps the keyboard inside the panel (Tab and Shift+Tab cycle through
// its controls) and reports its answer once through finished(). Escape answers 0; a click outside the
// panel answers 0 when the overlay is dismissible.
//
// Use from a coroutine: build it, open(), then `co_await qCoro(overlay, &ModalOverlay::finished)`
// and deleteLater() it afterwards (the overlay must outlive the signal that resumes the coroutine).
class ModalOverlay : public QWidget
{
    Q_OBJECT
public:
    enum class Placement { Centre, Bottom };

    ModalOverlay(QWidget *screen, Placement placement, int maxPanelWidth);

    QFrame *panel() const { return m_panel; }
    void setDismissible(bool dismissible) { m_dismissible = dismissible; }
    // Widget that gets the focus when the overlay opens (the first control of the panel otherwise).
    void setInitialFocus(QWidget *widget) { m_initialFocus = widget; }

    void open();
    // Closes the overlay with `result` and emits finished() once; later calls do nothing.
    void done(int result);
    bool isFinished() const { return m_finished; }
    // The panel's width for the window's current size (for content that sizes itself to it).
    int panelWidth() const;

Q_SIGNALS:
    void finished(int result);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void layoutPanel();
    QWidget *firstFocusable() const;

    Placement m_placement;
    int m_maxPanelWidth;
    bool m_dismissible = false;
    bool m_finished = false;
    qreal m_reveal = 1.0; // 0: panel below the window's edge, 1: fully shown
    QFrame *m_panel;
    QVariantAnimation *m_slide = nullptr;
    QPointer<QWidget> m_initialFocus;
    QPointer<QWidget> m_previousFocus;
};

} // namespace lidora
