#pragma once

#include "core/widgets/page.h"

#include <QCoro/QCoroTask>

namespace lidora {

// "/stok/barkod-oku": reads one barcode and returns its text to the screen below through the
// router's pop. With a camera it shows the live picture and decodes its frames; without one it
// offers to read the code from a picture file instead.
class BarcodeScannerPage : public Page
{
    Q_OBJECT
public:
    explicit BarcodeScannerPage(QWidget *parent = nullptr);
    ~BarcodeScannerPage() override;

    bool returned() const { return m_returned; }

    // A detection: the first non-blank text closes the page with that text; later ones are ignored.
    void onDetect(const QStringList &codes);

private:
    class Scanner;
    void buildNoCamera();
    QCoro::Task<> readFromFile();

    bool m_returned = false;
    bool m_reading = false;
    Scanner *m_scanner = nullptr;
};

} // namespace lidora
