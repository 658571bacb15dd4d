#pragma once

#include <QObject>

namespace lidora {

// Makes every label of the program plain text before it is first shown. Labels show names,
// descriptions and messages that come from the server; Qt's automatic format would render a name such
// as "<b>Demir</b>" or "<img src=...>" as markup. No screen of the program uses rich text.
class PlainTextLabels : public QObject
{
public:
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace lidora
