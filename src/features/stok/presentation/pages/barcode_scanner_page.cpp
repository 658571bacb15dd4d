#include "features/stok/presentation/pages/barcode_scanner_page.h"

namespace lidora {

class BarcodeScannerPage::Scanner
{
};

BarcodeScannerPage::BarcodeScannerPage(QWidget *parent)
    : Page(parent)
{
    setupTopBar(QStringLiteral("Barkod Oku"));
}

BarcodeScannerPage::~BarcodeScannerPage() = default;

void BarcodeScannerPage::onDetect(const QStringList &) {}

void BarcodeScannerPage::buildNoCamera() {}

QCoro::Task<> BarcodeScannerPage::readFromFile()
{
    co_return;
}

} // namespace lidora
