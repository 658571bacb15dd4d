// The theme's roles: pills in each tone, a role changed on a widget already on screen, and the
// detail rows' plain-text values.

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/style_role.h"
#include "core/widgets/info_row.h"
#include "core/widgets/pill.h"
#include "core/widgets/status_badge.h"
#include "test_main.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace lidora;

namespace {

// The colour painted at the left end of a widget, halfway down: a pill's fill (clear of its text
// and of its rounded corners).
QColor fillOf(QWidget *widget)
{
    // grab() renders the widget with its current style into a pixmap, so the sample is the colour
    // the stylesheet actually paints; for a pill 24 pixels high this reads pixel (3, 12).
    const QImage image = widget->grab().toImage();
    return image.pixelColor(3, image.height() / 2);
}

// Reads the palette's WindowText colour rather than pixels, so the tests below compare a role's
// text colour against AppColors values wherever the glyphs fall.
QColor textOf(const QWidget *widget)
{
    return widget->palette().color(QPalette::WindowText);
}

} // namespace

class TestTheme : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void pillTones_data();
    void pillTones();
    void strongTextDeepensSuccessAndDanger_data();
    void strongTextDeepensSuccessAndDanger();
    void roleTakesEffectOnAShownWidget_data();
    void roleTakesEffectOnAShownWidget();
    void statusBadgeFollowsTheFlag();
    void infoRowShowsItsValueAsPlainText();
    void infoRowEmphasis_data();
    void infoRowEmphasis();

private:
    // Created afresh in init and deleted in cleanup for every test function and data row, so
    // widgets parented to it never carry over into the next row.
    QWidget *m_host = nullptr;
};

void TestTheme::initTestCase()
{
    // Applied once to the whole application before any test runs, so every expected colour below
    // is a light-theme AppColors value.
    AppTheme::light().apply(*qApp);
}

void TestTheme::init()
{
    m_host = new QWidget;
    // The layout sizes each added widget from its size hint, so grab() in fillOf has real pixels
    // to sample.
    new QVBoxLayout(m_host);
    m_host->resize(420, 200);
}

void TestTheme::cleanup()
{
    // Deleting the host also deletes every pill, label and row parented to it during the test.
    delete m_host;
    m_host = nullptr;
}

void TestTheme::pillTones_data()
{
    QTest::addColumn<int>("tone");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("fill");
    using Tone = Pill::Tone;
    // Each row pairs a tone with the role property it must set and the two colours that role
    // paints; success text here is AppColors::success, while successText only appears with strong
    // text.
    QTest::newRow("success") << int(Tone::Success) << "pill-success" << AppColors::success << AppColors::successFill;
    QTest::newRow("warning") << int(Tone::Warning) << "pill-warning" << AppColors::warningText << AppColors::warningFill;
    QTest::newRow("danger") << int(Tone::Danger) << "pill-danger" << AppColors::error << AppColors::dangerFill;
    QTest::newRow("info") << int(Tone::Info) << "pill-info" << AppColors::infoText << AppColors::infoFill;
    QTest::newRow("neutral") << int(Tone::Neutral) << "pill-neutral" << AppColors::neutralText << AppColors::neutralFill;
    QTest::newRow("accent") << int(Tone::Accent) << "pill-accent" << AppColors::navy << AppColors::accentFill;
}

void TestTheme::pillTones()
{
    QFETCH(int, tone);
    QFETCH(QString, role);
    QFETCH(QColor, text);
    QFETCH(QColor, fill);
    // The tone travels through the data table as an int and is cast back to Pill::Tone here.
    auto *pill = new Pill(QStringLiteral("Devam Ediyor"), Pill::Tone(tone), m_host);
    m_host->layout()->addWidget(pill);
    m_host->show();
    // Showing polishes and lays out the widget; waiting for exposure makes the colour checks run
    // on a styled pill.
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    QCOMPARE(pill->property("role").toString(), role);
    // The caption must never be parsed as rich text.
    QCOMPARE(pill->textFormat(), Qt::PlainText);
    QCOMPARE(textOf(pill), text);
    QCOMPARE(fillOf(pill), fill);
    // 12 pixels is expected for every tone, so the role changes colours but not the font size.
    QCOMPARE(pill->font().pixelSize(), 12);

    // Another tone on screen: the new colours at once, the size unchanged.
    const Pill::Tone other = Pill::Tone(tone) == Pill::Tone::Neutral ? Pill::Tone::Success : Pill::Tone::Neutral;
    // other is Success for the neutral row and Neutral for every other row, so the tone always
    // changes; the success row, for example, switches to Neutral and then expects neutralText on
    // neutralFill.
    pill->setTone(other);
    QCOMPARE(textOf(pill), other == Pill::Tone::Neutral ? AppColors::neutralText : AppColors::success);
    QCOMPARE(fillOf(pill), other == Pill::Tone::Neutral ? AppColors::neutralFill : AppColors::successFill);
    // The pixel size must survive the restyle, so changing tone on screen does not resize the
    // pill.
    QCOMPARE(pill->font().pixelSize(), 12);
}

void TestTheme::strongTextDeepensSuccessAndDanger_data()
{
    QTest::addColumn<int>("tone");
    QTest::addColumn<QColor>("normal");
    QTest::addColumn<QColor>("strong");
    using Tone = Pill::Tone;
    // Strong text swaps success to successText and error to dangerText; the info row expects the
    // same colour both ways.
    QTest::newRow("success") << int(Tone::Success) << AppColors::success << AppColors::successText;
    QTest::newRow("danger") << int(Tone::Danger) << AppColors::error << AppColors::dangerText;
    QTest::newRow("info keeps its text") << int(Tone::Info) << AppColors::infoText << AppColors::infoText;
}

void TestTheme::strongTextDeepensSuccessAndDanger()
{
    QFETCH(int, tone);
    QFETCH(QColor, normal);
    QFETCH(QColor, strong);
    auto *pill = new Pill(QStringLiteral("Devam Ediyor"), Pill::Tone(tone), m_host);
    m_host->layout()->addWidget(pill);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    QCOMPARE(textOf(pill), normal);
    // The fill is captured before the toggle and compared after it, so strong text may change only
    // the text colour.
    const QColor fill = fillOf(pill);
    pill->setStrongText(true);
    QCOMPARE(textOf(pill), strong);
    QCOMPARE(fillOf(pill), fill);
    // Turning strong text off must restore the normal colour rather than leave the deeper one
    // behind.
    pill->setStrongText(false);
    QCOMPARE(textOf(pill), normal);
}

void TestTheme::roleTakesEffectOnAShownWidget_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<int>("pixels");
    // QString() stands for no role; the last column is the font pixel size after the change, so
    // dropping section-title falls back to ink at 14 pixels.
    QTest::newRow("no role to a caption") << QString() << "caption" << AppColors::label << 12;
    QTest::newRow("caption to a card title") << "caption" << "card-title" << AppColors::ink << 16;
    QTest::newRow("card title to an error") << "card-title" << "error-text" << AppColors::error << 14;
    QTest::newRow("section title to no role") << "section-title" << QString() << AppColors::ink << 14;
}

void TestTheme::roleTakesEffectOnAShownWidget()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QColor, text);
    QFETCH(int, pixels);
    auto *label = new QLabel(QStringLiteral("Rota Hareketleri"), m_host);
    // The first role is set before the label is shown; only the second call, made once the label
    // is polished, is under test.
    setStyleRole(label, from);
    m_host->layout()->addWidget(label);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    // Asserting the label is already polished makes the next setStyleRole exercise restyling an
    // existing widget rather than a first polish.
    QVERIFY(label->testAttribute(Qt::WA_WState_Polished));
    const QFont before = label->font();

    setStyleRole(label, to);
    QCOMPARE(label->property("role").toString(), to);
    QCOMPARE(textOf(label), text);
    QCOMPARE(label->font().pixelSize(), pixels);
    // Comparing with the font captured before the change catches a role whose font was never
    // applied to the shown label.
    QVERIFY(label->font() != before);
}

void TestTheme::statusBadgeFollowsTheFlag()
{
    // true makes the badge start in its active state.
    auto *badge = new StatusBadge(true, m_host);
    m_host->layout()->addWidget(badge);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    QCOMPARE(badge->text(), QStringLiteral("Aktif"));
    QCOMPARE(badge->accessibleName(), QStringLiteral("Aktif"));
    QCOMPARE(badge->tone(), Pill::Tone::Success);
    QCOMPARE(fillOf(badge), AppColors::successFill);
    // Kept so the badge can be checked to keep its height when it turns inactive.
    const int activeHeight = badge->sizeHint().height();

    badge->setActive(false);
    QCOMPARE(badge->text(), QStringLiteral("Pasif"));
    QCOMPARE(badge->accessibleName(), QStringLiteral("Pasif"));
    // An inactive badge takes the danger colours: error text on dangerFill.
    QCOMPARE(textOf(badge), AppColors::error);
    QCOMPARE(fillOf(badge), AppColors::dangerFill);
    // The large pill is taller than a regular one with the same text.
    auto *regular = new Pill(QStringLiteral("Pasif"), Pill::Tone::Danger, m_host);
    m_host->layout()->addWidget(regular);
    // The host is already shown, so the newly added pill is polished explicitly to make its size
    // hint reflect its style.
    regular->ensurePolished();
    QCOMPARE(badge->sizeHint().height(), activeHeight);
    QVERIFY(badge->sizeHint().height() > regular->sizeHint().height());
}

void TestTheme::infoRowShowsItsValueAsPlainText()
{
    // The value holds tags, an ampersand and an image reference; as plain text none of them may be
    // interpreted.
    const QString value = QStringLiteral("<b>Demir</b> & <img src=x> Ltd.");
    auto *row = new InfoRow(QStringLiteral("Şu An"), value, 110, m_host);
    m_host->layout()->addWidget(row);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    QCOMPARE(row->valueLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(row->value(), value);
    // The accessible name is the label, a colon and a space, then the value verbatim, markup
    // included.
    QCOMPARE(row->accessibleName(), QStringLiteral("Şu An: ") + value);
    // Shown as typed: the markup's characters take room on screen.
    QVERIFY(row->valueLabel()->sizeHint().width() > row->valueLabel()->fontMetrics().horizontalAdvance(QStringLiteral("Demir & Ltd.")));

    // setValue must keep the plain format and update the accessible name as well as the text.
    row->setValue(QStringLiteral("<i>x</i>"));
    QCOMPARE(row->value(), QStringLiteral("<i>x</i>"));
    QCOMPARE(row->accessibleName(), QStringLiteral("Şu An: <i>x</i>"));
}

void TestTheme::infoRowEmphasis_data()
{
    QTest::addColumn<int>("emphasis");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("bold");
    using E = InfoRow::Emphasis;
    // An empty icon means no icon label; bold tells whether the weight must rise above the plain
    // weight measured before the change.
    QTest::newRow("plain") << int(E::None) << QString() << AppColors::ink << false;
    QTest::newRow("received, no icon") << int(E::Success) << QString() << AppColors::success << true;
    QTest::newRow("no waste") << int(E::Success) << "check_circle" << AppColors::success << true;
    QTest::newRow("waste") << int(E::Danger) << "warning" << AppColors::error << true;
}

void TestTheme::infoRowEmphasis()
{
    QFETCH(int, emphasis);
    QFETCH(QString, icon);
    QFETCH(QColor, text);
    QFETCH(bool, bold);
    auto *row = new InfoRow(QStringLiteral("Fire"), QStringLiteral("1,5 KG"), 70, m_host);
    m_host->layout()->addWidget(row);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    // Measured before setEmphasis, so boldness is judged relative to this row's own plain weight
    // rather than a fixed value.
    const int plainWeight = row->valueLabel()->font().weight();

    row->setEmphasis(InfoRow::Emphasis(emphasis), icon);
    QCOMPARE(textOf(row->valueLabel()), text);
    QCOMPARE(row->valueLabel()->font().weight() > plainWeight, bold);
    // Found by object name: the icon label must exist exactly when an icon name was given.
    auto *iconLabel = row->findChild<QLabel *>(QStringLiteral("infoIcon"));
    QCOMPARE(iconLabel != nullptr, !icon.isEmpty());
    // A found icon must carry a pixmap, so an icon name that loads nothing fails.
    if (iconLabel)
        QVERIFY(!iconLabel->pixmap().isNull());

    // Back to a plain value: ink, no icon.
    row->setEmphasis(InfoRow::Emphasis::None);
    // findChild also finds hidden children, so the icon label must be removed from the row at
    // once, not merely hidden.
    QCOMPARE(textOf(row->valueLabel()), AppColors::ink);
    QVERIFY(!row->findChild<QLabel *>(QStringLiteral("infoIcon")));
}

LIDORA_TEST_MAIN(TestTheme)
#include "tst_theme.moc"
