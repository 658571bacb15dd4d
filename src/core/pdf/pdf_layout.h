#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;

// A small page-layout engine over QPdfWriter/QPainter: blocks flow from page to page, every page gets the
// same header and footer (the footer knows the page count), tables wrap their cells and continue their
// rows on the next page. All units are PostScript points (1/72 inch). A document is built and rendered on
// one thread; that may be a worker thread (it only paints on QPdfWriter and reads QImage).
namespace lidora::pdf {

// The font families of a document: regular text uses `regular`, bold text `bold` at weight Bold.
struct Fonts
{
    QString regular;
    QString bold;
};

struct TextStyle
{
    qreal size = 9;
    bool bold = false;
    QColor color = Qt::black;
    qreal letterSpacing = 0; // extra points between letters
    Qt::Alignment align = Qt::AlignLeft;
};

// Measures, wraps and draws text for one render.
class Context
{
public:
    Context(Fonts fonts, QPaintDevice *device);

    QFont font(const TextStyle &style) const;
    qreal lineHeight(const TextStyle &style) const;
    qreal textWidth(const QString &text, const TextStyle &style) const;
    // The text broken into lines no wider than `width`: at "\n", between words, and inside a word that
    // is wider than the line. An empty text gives one empty line.
    QStringList wrap(const QString &text, const TextStyle &style, qreal width) const;
    // Draws one line inside `rect` (its top edge is the line's top), aligned by the style.
    void drawLine(QPainter &painter, const QString &line, const TextStyle &style, const QRectF &rect) const;
    // Draws lines one under another from `top` and returns the height used.
    qreal drawLines(QPainter &painter, const QStringList &lines, const TextStyle &style, qreal left, qreal top,
                    qreal width) const;

private:
    Fonts m_fonts;
    QPaintDevice *m_device;
};

// Draws `image` into `target` cropped to fill it, clipped to rounded corners when `radius` > 0.
void drawImageCover(QPainter &painter, const QImage &image, const QRectF &target, qreal radius = 0);

// A box with an optional border and rounded corners.
struct BoxStyle
{
    QColor fill = Qt::transparent;
    QColor border = Qt::transparent;
    qreal borderWidth = 0.8;
    qreal radius = 0;
};
void drawBox(QPainter &painter, const QRectF &rect, const BoxStyle &style);

// Where a block may lay out its next part.
struct Space
{
    qreal width = 0;
    qreal available = 0;  // height left on this page
    qreal pageHeight = 0; // content height of an empty page
    bool pageTop = false; // nothing stands above on this page
};

// A laid-out part of a block: its height and how to paint it at a position.
struct Slice
{
    qreal height = 0;
    std::function<void(QPainter &painter, const Context &context, const QPointF &topLeft, qreal width)> paint;
};

// Something in the flow. The flow asks `take` for the next part until `finished`. A block returns nothing
// when not even its first part fits into the space left (the flow then starts a new page); on an empty
// page it always returns something, so the flow always advances.
class Block
{
public:
    virtual ~Block() = default;
    virtual std::optional<Slice> take(const Context &context, const Space &space) = 0;
    virtual bool finished() const = 0;
};

// A block that is laid out as one piece (moves whole to the next page when it does not fit).
class AtomicBlock : public Block
{
public:
    std::optional<Slice> take(const Context &context, const Space &space) final;
    bool finished() const final { return m_done; }

protected:
    virtual qreal measure(const Context &context, qreal width) = 0;
    virtual void paint(QPainter &painter, const Context &context, const QRectF &rect) const = 0;

private:
    bool m_done = false;
};

// Vertical space; dropped at the top of a page.
class Spacer : public Block
{
public:
    explicit Spacer(qreal height);
    std::optional<Slice> take(const Context &context, const Space &space) override;
    bool finished() const override { return m_done; }

private:
    qreal m_height;
    bool m_done = false;
};

// Wrapped text; long text continues on the next page line by line.
class Paragraph : public Block
{
public:
    Paragraph(QString text, TextStyle style);
    std::optional<Slice> take(const Context &context, const Space &space) override;
    bool finished() const override { return m_laidOut && m_next >= m_lines.size(); }

private:
    QString m_text;
    TextStyle m_style;
    QStringList m_lines;
    bool m_laidOut = false;
    int m_next = 0;
};

// A row of equally wide cards, each with a label above a value.
struct SummaryItem
{
    QString label;
    QString value;
};
struct SummaryStyle
{
    TextStyle label{8, false, QColor(0x64, 0x74, 0x8B)};
    TextStyle value{13, true, QColor(0x1F, 0x3C, 0x88)};
    BoxStyle box{QColor(0xF8, 0xFA, 0xFC), QColor(0xD9, 0xE0, 0xEA), 0.8, 8};
    qreal gap = 8;
    QMarginsF padding{10, 9, 10, 9};
    qreal lineGap = 3;
};
class SummaryCards : public AtomicBlock
{
public:
    explicit SummaryCards(QList<SummaryItem> items, SummaryStyle style = SummaryStyle());

protected:
    qreal measure(const Context &context, qreal width) override;
    void paint(QPainter &painter, const Context &context, const QRectF &rect) const override;

private:
    QList<SummaryItem> m_items;
    SummaryStyle m_style;
    QList<QStringList> m_labels;
    QList<QStringList> m_values;
    qreal m_height = 0;
};

// A full-width box with text on the left (lines of several styles, one under another) and one text on
// the right, e.g. the heading of a group.
struct StyledText
{
    QString text;
    TextStyle style;
};
class InfoBox : public AtomicBlock
{
public:
    InfoBox(QList<StyledText> left, std::optional<StyledText> right, BoxStyle box,
            QMarginsF padding = QMarginsF(12, 10, 12, 10));

protected:
    qreal measure(const Context &context, qreal width) override;
    void paint(QPainter &painter, const Context &context, const QRectF &rect) const override;

private:
    QList<StyledText> m_left;
    std::optional<StyledText> m_right;
    BoxStyle m_box;
    QMarginsF m_padding;
    QList<QStringList> m_leftLines;
    qreal m_rightWidth = 0;
};

// A row of equally wide boxes side by side (the parties of a delivery, signature fields). Each box has
// a title, lines of text under it, and an optional text at its foot above a thin rule (where a name or a
// signature goes by hand). All boxes take the height of the tallest, and at least `minHeight`.
struct BoxColumn
{
    QString title;
    QList<StyledText> lines;
    QString foot;
};
struct BoxRowStyle
{
    TextStyle title{8, true, QColor(0x64, 0x74, 0x8B), 0.6};
    TextStyle foot{7.5, false, QColor(0x64, 0x74, 0x8B)};
    BoxStyle box{Qt::white, QColor(0xCB, 0xD5, 0xE1), 0.8, 6};
    QColor rule{0x94, 0xA3, 0xB8};
    qreal gap = 10;
    QMarginsF padding{10, 8, 10, 8};
    qreal titleGap = 5;  // between the title and the first line
    qreal footGap = 18;  // free room above the foot's rule (for handwriting)
    qreal minHeight = 0;
};
class BoxRow : public AtomicBlock
{
public:
    explicit BoxRow(QList<BoxColumn> columns, BoxRowStyle style = BoxRowStyle());

protected:
    qreal measure(const Context &context, qreal width) override;
    void paint(QPainter &painter, const Context &context, const QRectF &rect) const override;

private:
    struct Wrapped
    {
        QStringList title;
        QList<QStringList> lines;
        QStringList foot;
    };
    qreal columnWidth(qreal width) const;

    QList<BoxColumn> m_columns;
    BoxRowStyle m_style;
    QList<Wrapped> m_wrapped;
    qreal m_height = 0;
};

// A picture of a given size, aligned left, centred or right.
class ImageBlock : public AtomicBlock
{
public:
    ImageBlock(QImage image, QSizeF size, Qt::Alignment align = Qt::AlignLeft, qreal radius = 0);

protected:
    qreal measure(const Context &context, qreal width) override;
    void paint(QPainter &painter, const Context &context, const QRectF &rect) const override;

private:
    QImage m_image;
    QSizeF m_size;
    Qt::Alignment m_align;
    qreal m_radius;
};

// A table. Columns have a fixed width or a share of the width left. Cells wrap; a row that does not fit
// moves to the next page, and a row taller than a page continues there line by line, so every row is
// printed exactly once. The header row stands above the first row (and, with `repeatHeader`, on every
// page the table continues on).
struct TableColumn
{
    QString header;
    qreal weight = 1;
    std::optional<qreal> fixedWidth;
};
struct ImageCell
{
    QImage image; // null: the placeholder box
    QSizeF size{38, 38};
    qreal radius = 6;
    QString placeholder;
    TextStyle placeholderStyle{7, false, QColor(0x94, 0xA3, 0xB8), 0, Qt::AlignCenter};
    QColor placeholderFill{0xF1, 0xF5, 0xF9};
};
struct TableCell
{
    QString text;
    std::optional<ImageCell> image;

    TableCell() = default;
    TableCell(QString value) : text(std::move(value)) {} // NOLINT: cells are written as plain texts
    TableCell(ImageCell picture) : image(std::move(picture)) {} // NOLINT
};
struct TableStyle
{
    TextStyle header{8, true, Qt::white};
    QColor headerFill{0x4A, 0x6C, 0xF7};
    TextStyle body{7.5, false, QColor(0x1E, 0x29, 0x3B)};
    QColor grid{0xD5, 0xDC, 0xE6};
    qreal gridWidth = 0.6;
    QMarginsF padding{5, 4, 5, 4};
    bool repeatHeader = false;
};
class Table : public Block
{
public:

    Table(QList<TableColumn> columns, QList<QList<TableCell>> rows, TableStyle style = TableStyle());
    std::optional<Slice> take(const Context &context, const Space &space) override;
    bool finished() const override { return m_laidOut && m_nextRow >= m_rows.size(); }

private:
    struct CellLines
    {
        QStringList lines;
        qreal imageHeight = 0;
    };
    struct RowLayout
    {
        QList<CellLines> cells;
        int lineCount = 0;
        qreal imageHeight = 0;
    };
    struct Part
    {
        int row = -1; // -1: the header row
        int firstLine = 0;
        int lines = 0;
        bool images = true;
        qreal height = 0;
    };

    void layOut(const Context &context, qreal width);
    qreal partHeight(const RowLayout &row, int lines, bool images, const TextStyle &style, const Context &context) const;
    void paintPart(QPainter &painter, const Context &context, const Part &part, const QPointF &topLeft) const;

    QList<TableColumn> m_columns;
    QList<QList<TableCell>> m_rows;
    TableStyle m_style;
    bool m_laidOut = false;
    QList<qreal> m_widths;
    RowLayout m_header;
    QList<RowLayout> m_layouts;
    int m_nextRow = 0;
    int m_nextLine = 0; // inside m_nextRow when a row continues on a new page
    bool m_headerDone = false;
};

// What stands at the top or the bottom of every page. `paint` gets the page number (from 1) and the
// page count.
class PageDecoration
{
public:
    virtual ~PageDecoration() = default;
    virtual qreal height(const Context &context, qreal width) = 0;
    virtual void paint(QPainter &painter, const Context &context, const QRectF &rect, int page, int pageCount) const = 0;
};

// A coloured banner: a small brand line, the title and a subtitle on the left, a text on the right.
struct BannerStyle
{
    BoxStyle box{QColor(0x1F, 0x3C, 0x88), Qt::transparent, 0, 12};
    TextStyle brand{9, true, Qt::white, 1.1};
    TextStyle title{18, true, Qt::white};
    TextStyle subtitle{8.5, false, QColor(0xC7, 0xD2, 0xFE)};
    TextStyle right{8.5, false, Qt::white, 0, Qt::AlignRight};
    QMarginsF padding{16, 12, 16, 12};
};
class BannerHeader : public PageDecoration
{
public:
    struct Content
    {
        QString brand;
        QString title;
        QString subtitle;
        QString rightText;
    };
    explicit BannerHeader(Content content, BannerStyle style = BannerStyle());
    qreal height(const Context &context, qreal width) override;
    void paint(QPainter &painter, const Context &context, const QRectF &rect, int page, int pageCount) const override;

private:
    Content m_content;
    BannerStyle m_style;
    QStringList m_title;
    QStringList m_subtitle;
    qreal m_rightWidth = 0;
};

// A thin line with a text on the left and the page text on the right; `pageText` holds %1 (page) and
// %2 (page count).
struct FooterStyle
{
    TextStyle text{7.5, false, QColor(0x94, 0xA3, 0xB8)};
    QColor line{0xE2, 0xE8, 0xF0};
    qreal lineWidth = 0.6;
    qreal lineGap = 5;
};
class LineFooter : public PageDecoration
{
public:
    LineFooter(QString leftText, QString pageText, FooterStyle style = FooterStyle());
    qreal height(const Context &context, qreal width) override;
    void paint(QPainter &painter, const Context &context, const QRectF &rect, int page, int pageCount) const override;

private:
    QString m_left;
    QString m_pageText;
    FooterStyle m_style;
};

// A PDF document: A4 in either orientation, margins, a header and a footer on every page, and the flow
// of blocks. Render it once.
class Document
{
public:
    struct Info
    {
        QString title;
        QString author;
        QString creator;
    };

    explicit Document(Fonts fonts);
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    void setInfo(Info info) { m_info = std::move(info); }
    void setLandscape(bool landscape) { m_landscape = landscape; }
    void setMargins(QMarginsF margins) { m_margins = margins; }
    void setHeader(std::unique_ptr<PageDecoration> header, qreal gapBelow);
    void setFooter(std::unique_ptr<PageDecoration> footer, qreal gapAbove);

    template <typename B, typename... Args>
    B &add(Args &&...args)
    {
        auto block = std::make_unique<B>(std::forward<Args>(args)...);
        B &ref = *block;
        m_blocks.push_back(std::move(block));
        return ref;
    }

    struct Result
    {
        QByteArray bytes;
        int pageCount = 0;
    };
    // Lays the flow out, then paints every page with the page count known. Throws std::runtime_error
    // when the PDF cannot be written.
    Result render();

private:
    Fonts m_fonts;
    Info m_info;
    bool m_landscape = false;
    QMarginsF m_margins{26, 24, 26, 24};
    std::unique_ptr<PageDecoration> m_header;
    std::unique_ptr<PageDecoration> m_footer;
    qreal m_headerGap = 0;
    qreal m_footerGap = 0;
    std::vector<std::unique_ptr<Block>> m_blocks;
};

// Adds "/Author" to the information dictionary of a PDF written by QPdfWriter (which has no setter for
// it) and moves the cross-reference offsets behind it. The bytes come back unchanged when their layout
// is not the expected one.
QByteArray withAuthor(const QByteArray &pdf, const QString &author);

} // namespace lidora::pdf
