#pragma once

#include <QFrame>

class QVBoxLayout;

namespace lidora {

// A white card with a thin border and rounded corners; children go into `layout()`.
class Card : public QFrame
{
    Q_OBJECT
public:
    explicit Card(QWidget *parent = nullptr, int radius = 22, int padding = 18);
    QVBoxLayout *body() const { return m_body; }

private:
    QVBoxLayout *m_body;
};

} // namespace lidora
