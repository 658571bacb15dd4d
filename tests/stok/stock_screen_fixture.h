#pragma once

// The window, router, session and provider scope of the current-account screen tests, with the fake
// stock back-end answering instead.

#include "../cari/cari_screen_fixture.h"
#include "fake_stock_backend.h"

namespace lidora::test {

class StockScreenFixture : public CariScreenFixture
{
public:
    StockScreenFixture()
    {
        // The stock back-end takes over the server's answers.
        backend.reset();
        stocks = std::make_unique<FakeStockBackend>(*server);
    }

    ~StockScreenFixture()
    {
        window.reset();
        scope.reset();
    }

    // The dialog or overlay with this object name once it shows, or nullptr.
    template <typename Widget = QWidget>
    Widget *waitForVisible(const QString &objectName) const
    {
        Widget *found = nullptr;
        waitUntil([&] {
            found = window->findChild<Widget *>(objectName);
            return found && found->isVisible();
        });
        return found && found->isVisible() ? found : nullptr;
    }

    std::unique_ptr<FakeStockBackend> stocks;
};

} // namespace lidora::test
