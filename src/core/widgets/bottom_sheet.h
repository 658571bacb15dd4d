#pragma once

#include "core/widgets/modal_overlay.h"

class QVBoxLayout;

namespace lidora {

// A panel sliding up from the bottom of the window with a drag handle on top; a click outside it or
// Escape closes it with 0. Put the content into body(); close it with done(result).
class BottomSheet : public ModalOverlay
{
    Q_OBJECT
public:
    explicit BottomSheet(QWidget *screen, int maxWidth = 640);
    QVBoxLayout *body() const { return m_body; }

private:
    QVBoxLayout *m_body;
};

} // namespace lidora
