#pragma once

#include <QWidget>

namespace lidora {

// The maker's panel: "Powered by QUENZIL" and the maker's web address, as one centred line (compact)
// or as a card. When copyable, a click (or Enter/Space) copies the full address to the clipboard.
class QuenzilBranding : public QWidget
{
    Q_OBJECT
public:
    QuenzilBranding(bool compact, bool showTagline, bool copyable, QWidget *parent = nullptr);

    bool isCopyable() const { return m_copyable; }
    // Copies the maker's full web address and confirms it in a short message (when copyable).
    void copyWebsite();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildCompact();
    void buildCard();

    bool m_compact;
    bool m_showTagline;
    bool m_copyable;
};

} // namespace lidora
