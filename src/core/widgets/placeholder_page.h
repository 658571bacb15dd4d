#pragma once

#include "core/widgets/page.h"

namespace lidora {

// Shown for a location whose screen is not available: names the location and offers a way back.
class PlaceholderPage : public Page
{
    Q_OBJECT
public:
    PlaceholderPage(const QString &title, const QString &location, bool notFound, QWidget *parent = nullptr);
};

} // namespace lidora
