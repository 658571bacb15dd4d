/*
 * Lays out and paints paginated A4 PDF documents with QPdfWriter. A Document holds a flow of
 * blocks plus an optional header and footer decoration; render first asks each block, again and
 * again, for slices that fit the space left on the current page, opening a new page whenever a
 * block returns nothing, and only then paints every page, so decorations know the page count.
 * Blocks keep their own progress (next line, next row, done) across take calls, and slice paint
 * closures point back into their block, so blocks must live until painting ends. Context measures
 * and draws text with the document fonts on the writer, and withAuthor patches an author entry
 * into the finished bytes.
 */
#include "core/pdf/pdf_layout.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextLayout>

#include <stdexcept>

namespace lidora::pdf {

namespace {

// Header and footer fonts are measured on a 72 dpi device, so one unit is one point.
constexpr int kResolution = 72;

// CRLF becomes LF first so no stray CR survives, then every LF becomes a Unicode line separator,
// which QTextLayout treats as a forced break inside one paragraph.
QString forLayout(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

} // namespace

// --- Context ---------------------------------------------------------------------------------------

Context::Context(Fonts fonts, QPaintDevice *device)
    : m_fonts(std::move(fonts))
    , m_device(device)
{
}

QFont Context::font(const TextStyle &style) const
{
    // Bold is applied both by family and by weight, so a single fallback family used for both
    // weights still renders bold text.
    QFont font(style.bold ? m_fonts.bold : m_fonts.regular);
    font.setPointSizeF(style.size);
    font.setWeight(style.bold ? QFont::Bold : QFont::Normal);
    // No hinting keeps measured advances free of the device's grid fitting, so widths measured
    // here match what is drawn.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Latin text needs no shaping; without it no ligature (ﬁ) ends up in the PDF, so its text can be
    // searched and copied letter by letter.
    font.setStyleStrategy(QFont::PreferNoShaping);
    // Letter spacing is only set when asked for; the value is absolute, in device units, which are
    // points on the 72 dpi writer.
    if (style.letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    return font;
}

qreal Context::lineHeight(const TextStyle &style) const
{
    // Measured on m_device so the metrics follow its resolution; every line of a style advances by
    // exactly this height, with no extra leading.
    return QFontMetricsF(font(style), m_device).height();
}

qreal Context::textWidth(const QString &text, const TextStyle &style) const
{
    return QFontMetricsF(font(style), m_device).horizontalAdvance(text);
}

QStringList Context::wrap(const QString &text, const TextStyle &style, qreal width) const
{
    const QString prepared = forLayout(text);
    // Empty text still yields one empty line, so callers always reserve at least one line of
    // height.
    if (prepared.isEmpty())
        return {QString()};
    QTextLayout layout(prepared, font(style), m_device);
    QTextOption option;
    // Breaks at word boundaries where it can, and inside a word when a single word is wider than
    // the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Clamped to 1 so a zero or negative column width (a very narrow table column, say) still
        // produces lines.
        line.setLineWidth(qMax<qreal>(1, width));
        // Each line's text is cut from the prepared string; trailing spaces and line separators
        // are dropped so right and centre alignment measure only the visible text.
        QString part = prepared.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && (part.back() == QChar::LineSeparator || part.back().isSpace()))
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
    // Defensive: the result is never an empty list, matching the empty-text case above.
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

void Context::drawLine(QPainter &painter, const QString &line, const TextStyle &style, const QRectF &rect) const
{
    const QFont f = font(style);
    const QFontMetricsF metrics(f, m_device);
    qreal x = rect.left();
    // Only right and centre alignment need the advance. Example: a rect from x 100 to 300 and an
    // advance of 50 give x 250 when right-aligned and 100 + (200 - 50) / 2 = 175 when centred.
    if (style.align & (Qt::AlignRight | Qt::AlignHCenter)) {
        const qreal advance = metrics.horizontalAdvance(line);
        x = (style.align & Qt::AlignRight) ? rect.right() - advance : rect.left() + (rect.width() - advance) / 2;
    }
    painter.setFont(f);
    painter.setPen(style.color);
    // drawText takes the baseline position, so the ascent is added to the top of the line box.
    painter.drawText(QPointF(x, rect.top() + metrics.ascent()), line);
}

qreal Context::drawLines(QPainter &painter, const QStringList &lines, const TextStyle &style, qreal left, qreal top,
                         qreal width) const
{
    // Returns the total height drawn, the number of lines times lineHeight, which callers add to
    // their running y.
    const qreal step = lineHeight(style);
    qreal y = top;
    for (const QString &line : lines) {
        drawLine(painter, line, style, QRectF(left, y, width, step));
        y += step;
    }
    return y - top;
}

// --- Drawing helpers -------------------------------------------------------------------------------

void drawImageCover(QPainter &painter, const QImage &image, const QRectF &target, qreal radius)
{
    // A null image or an empty target draws nothing; this also keeps the ratios below from
    // dividing by zero.
    if (image.isNull() || target.isEmpty())
        return;
    // Cover fit: the source rectangle is cropped to the target's aspect ratio and centred, so the
    // image fills the target without distortion. Example: a 400 by 200 image into a 100 by 100
    // target has ratio 2 against 1, so w is 200 and the source spans x 100 to 300 at full height.
    const qreal targetRatio = target.width() / target.height();
    const qreal imageRatio = qreal(image.width()) / image.height();
    QRectF source(0, 0, image.width(), image.height());
    if (imageRatio > targetRatio) {
        const qreal w = image.height() * targetRatio;
        source = QRectF((image.width() - w) / 2, 0, w, image.height());
    } else if (imageRatio < targetRatio) {
        const qreal h = image.width() / targetRatio;
        source = QRectF(0, (image.height() - h) / 2, image.width(), h);
    }
    // save and restore keep the rounded clip from leaking into later drawing.
    painter.save();
    if (radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(target, radius, radius);
        painter.setClipPath(clip);
    }
    painter.drawImage(target, image, source);
    painter.restore();
}

void drawBox(QPainter &painter, const QRectF &rect, const BoxStyle &style)
{
    painter.save();
    // A fully transparent fill or border draws nothing instead of an invisible brush or stroke.
    painter.setBrush(style.fill.alpha() ? QBrush(style.fill) : QBrush(Qt::NoBrush));
    if (style.border.alpha() && style.borderWidth > 0)
        painter.setPen(QPen(style.border, style.borderWidth));
    else
        painter.setPen(Qt::NoPen);
    // A pen is centred on the outline, so the box shrinks by half the border width to keep the
    // stroke inside `rect`. The inset depends on the border's alpha alone.
    const qreal inset = style.border.alpha() ? style.borderWidth / 2 : 0;
    const QRectF box = rect.adjusted(inset, inset, -inset, -inset);
    if (style.radius > 0)
        painter.drawRoundedRect(box, style.radius, style.radius);
    else
        painter.drawRect(box);
    painter.restore();
}

// --- Blocks ----------------------------------------------------------------------------------------

std::optional<Slice> AtomicBlock::take(const Context &context, const Space &space)
{
    // Measured at the full width on each call. A block taller than the space waits for the next
    // page, unless it already stands at a page top, where it is placed anyway with its slice
    // height capped to the space, so even a block taller than a page is placed once.
    const qreal height = measure(context, space.width);
    if (height > space.available && !space.pageTop)
        return std::nullopt;
    m_done = true;
    Slice slice;
    slice.height = qMin(height, space.available);
    // The closure captures `this`, so the block must outlive painting; it paints at the measured
    // height even when the slice height was capped.
    slice.paint = [this, height](QPainter &painter, const Context &ctx, const QPointF &topLeft, qreal width) {
        paint(painter, ctx, QRectF(topLeft, QSizeF(width, height)));
    };
    return slice;
}

Spacer::Spacer(qreal height)
    : m_height(height)
{
}

std::optional<Slice> Spacer::take(const Context &, const Space &space)
{
    m_done = true;
    Slice slice;
    // At the top of a page a spacer collapses to zero height, so a page never starts with empty
    // space; it always returns a slice and so never forces a page break.
    slice.height = space.pageTop ? 0 : qMin(m_height, space.available);
    slice.paint = [](QPainter &, const Context &, const QPointF &, qreal) {};
    return slice;
}

Paragraph::Paragraph(QString text, TextStyle style)
    : m_text(std::move(text))
    , m_style(style)
{
}

std::optional<Slice> Paragraph::take(const Context &context, const Space &space)
{
    // Wrapping happens once, at the width of the first take; later slices reuse these lines, so
    // the width must be the same on every page.
    if (!m_laidOut) {
        m_lines = context.wrap(m_text, m_style, space.width);
        m_laidOut = true;
    }
    const qreal step = context.lineHeight(m_style);
    // Whole lines that fit in the space left. Example: 50 points available with 12-point lines
    // gives 4 lines. With no room the paragraph asks for a new page, but at a page top it places
    // one line anyway so it always makes progress.
    int count = int(space.available / step);
    if (count <= 0) {
        if (!space.pageTop)
            return std::nullopt;
        count = 1;
    }
    // Never more than the lines still waiting; m_next records where the next slice continues.
    count = qMin(count, int(m_lines.size()) - m_next);
    const QStringList lines = m_lines.mid(m_next, count);
    m_next += count;
    Slice slice;
    slice.height = count * step;
    const TextStyle style = m_style;
    // Lines and style are copied into the closure, so each slice paints its own lines after m_next
    // has moved on.
    slice.paint = [lines, style](QPainter &painter, const Context &ctx, const QPointF &topLeft, qreal width) {
        ctx.drawLines(painter, lines, style, topLeft.x(), topLeft.y(), width);
    };
    return slice;
}

SummaryCards::SummaryCards(QList<SummaryItem> items, SummaryStyle style)
    : m_items(std::move(items))
    , m_style(style)
{
}

qreal SummaryCards::measure(const Context &context, qreal width)
{
    // At least one card, so an empty list does not divide by zero. The cards share the width
    // equally after the gaps: width 500, three cards and a gap of 10 give (500 - 20) / 3 = 160
    // each.
    const int count = qMax(1, int(m_items.size()));
    const qreal cardWidth = (width - m_style.gap * (count - 1)) / count;
    const qreal inner = cardWidth - m_style.padding.left() - m_style.padding.right();
    // Wrapped labels and values are cached for paint, which relies on measure having run first at
    // the same width.
    m_labels.clear();
    m_values.clear();
    qreal tallest = 0;
    for (const SummaryItem &item : m_items) {
        m_labels << context.wrap(item.label, m_style.label, inner);
        m_values << context.wrap(item.value, m_style.value, inner);
        const qreal h = m_labels.back().size() * context.lineHeight(m_style.label) + m_style.lineGap
                        + m_values.back().size() * context.lineHeight(m_style.value);
        tallest = qMax(tallest, h);
    }
    // Every card takes the height of the tallest one, so the row of cards has an even bottom edge.
    m_height = tallest + m_style.padding.top() + m_style.padding.bottom();
    return m_height;
}

void SummaryCards::paint(QPainter &painter, const Context &context, const QRectF &rect) const
{
    const int count = qMax(1, int(m_items.size()));
    const qreal cardWidth = (rect.width() - m_style.gap * (count - 1)) / count;
    for (int i = 0; i < m_items.size(); ++i) {
        // Cards are placed left to right at the measured height, each one a card width plus a gap
        // further along.
        const QRectF card(rect.left() + i * (cardWidth + m_style.gap), rect.top(), cardWidth, m_height);
        drawBox(painter, card, m_style.box);
        const qreal left = card.left() + m_style.padding.left();
        const qreal inner = cardWidth - m_style.padding.left() - m_style.padding.right();
        qreal y = card.top() + m_style.padding.top();
        y += context.drawLines(painter, m_labels[i], m_style.label, left, y, inner) + m_style.lineGap;
        context.drawLines(painter, m_values[i], m_style.value, left, y, inner);
    }
}

InfoBox::InfoBox(QList<StyledText> left, std::optional<StyledText> right, BoxStyle box, QMarginsF padding)
    : m_left(std::move(left))
    , m_right(std::move(right))
    , m_box(box)
    , m_padding(padding)
{
}

qreal InfoBox::measure(const Context &context, qreal width)
{
    const qreal inner = width - m_padding.left() - m_padding.right();
    // The right text takes its natural width, capped at half of the inner width; 12 points
    // separate it from the left column.
    m_rightWidth = m_right ? qMin(inner / 2, context.textWidth(m_right->text, m_right->style)) : 0;
    const qreal leftWidth = inner - (m_right ? m_rightWidth + 12 : 0);
    m_leftLines.clear();
    qreal left = 0;
    for (const StyledText &part : m_left) {
        m_leftLines << context.wrap(part.text, part.style, leftWidth);
        left += m_leftLines.back().size() * context.lineHeight(part.style);
    }
    // The right text is wrapped here only to learn its height; the box is as tall as the taller of
    // the two columns plus padding.
    const qreal right = m_right ? context.wrap(m_right->text, m_right->style, m_rightWidth).size()
                                      * context.lineHeight(m_right->style)
                                : 0;
    return qMax(left, right) + m_padding.top() + m_padding.bottom();
}

void InfoBox::paint(QPainter &painter, const Context &context, const QRectF &rect) const
{
    drawBox(painter, rect, m_box);
    const qreal inner = rect.width() - m_padding.left() - m_padding.right();
    const qreal leftWidth = inner - (m_right ? m_rightWidth + 12 : 0);
    qreal y = rect.top() + m_padding.top();
    for (int i = 0; i < m_left.size(); ++i)
        y += context.drawLines(painter, m_leftLines[i], m_left[i].style, rect.left() + m_padding.left(), y, leftWidth);
    if (m_right) {
        // Wrapped again at the width fixed in measure, and right-aligned whatever alignment its
        // own style carries.
        const QStringList lines = context.wrap(m_right->text, m_right->style, m_rightWidth);
        TextStyle style = m_right->style;
        style.align = Qt::AlignRight;
        context.drawLines(painter, lines, style, rect.right() - m_padding.right() - m_rightWidth,
                          rect.top() + m_padding.top(), m_rightWidth);
    }
}

BoxRow::BoxRow(QList<BoxColumn> columns, BoxRowStyle style)
    : m_columns(std::move(columns))
    , m_style(style)
{
}

qreal BoxRow::columnWidth(qreal width) const
{
    // Equal columns after the gaps, with at least one column so an empty list does not divide by
    // zero.
    const int count = qMax(1, int(m_columns.size()));
    return (width - m_style.gap * (count - 1)) / count;
}

qreal BoxRow::measure(const Context &context, qreal width)
{
    const qreal inner = columnWidth(width) - m_style.padding.left() - m_style.padding.right();
    m_wrapped.clear();
    qreal tallest = 0;
    for (const BoxColumn &column : std::as_const(m_columns)) {
        Wrapped wrapped;
        qreal h = 0;
        // An empty title adds neither lines nor the title gap.
        if (!column.title.isEmpty()) {
            wrapped.title = context.wrap(column.title, m_style.title, inner);
            h += wrapped.title.size() * context.lineHeight(m_style.title) + m_style.titleGap;
        }
        for (const StyledText &line : column.lines) {
            wrapped.lines << context.wrap(line.text, line.style, inner);
            h += wrapped.lines.back().size() * context.lineHeight(line.style);
        }
        if (!column.foot.isEmpty()) {
            wrapped.foot = context.wrap(column.foot, m_style.foot, inner);
            // Besides its lines, the foot adds footGap plus 3 points for the rule drawn 3 points
            // above it.
            h += m_style.footGap + 3 + wrapped.foot.size() * context.lineHeight(m_style.foot);
        }
        tallest = qMax(tallest, h);
        m_wrapped << wrapped;
    }
    // minHeight is a floor: boxes never come out shorter, even with little text.
    m_height = qMax(m_style.minHeight, tallest + m_style.padding.top() + m_style.padding.bottom());
    return m_height;
}

void BoxRow::paint(QPainter &painter, const Context &context, const QRectF &rect) const
{
    const qreal boxWidth = columnWidth(rect.width());
    const qreal inner = boxWidth - m_style.padding.left() - m_style.padding.right();
    // Stops at the shorter of the two lists, so painting before measure draws no boxes.
    for (int i = 0; i < m_columns.size() && i < m_wrapped.size(); ++i) {
        const QRectF box(rect.left() + i * (boxWidth + m_style.gap), rect.top(), boxWidth, m_height);
        drawBox(painter, box, m_style.box);
        const qreal left = box.left() + m_style.padding.left();
        const Wrapped &wrapped = m_wrapped[i];
        qreal y = box.top() + m_style.padding.top();
        if (!wrapped.title.isEmpty())
            y += context.drawLines(painter, wrapped.title, m_style.title, left, y, inner) + m_style.titleGap;
        for (int j = 0; j < wrapped.lines.size(); ++j)
            y += context.drawLines(painter, wrapped.lines[j], m_columns[i].lines[j].style, left, y, inner);
        if (!wrapped.foot.isEmpty()) {
            const qreal footHeight = wrapped.foot.size() * context.lineHeight(m_style.foot);
            // The foot is pinned to the bottom of its box, not placed after the lines, so the feet
            // of neighbouring boxes line up; the rule sits 3 points above it.
            const qreal footTop = box.bottom() - m_style.padding.bottom() - footHeight;
            painter.save();
            painter.setPen(QPen(m_style.rule, 0.6));
            painter.drawLine(QPointF(left, footTop - 3), QPointF(left + inner, footTop - 3));
            painter.restore();
            context.drawLines(painter, wrapped.foot, m_style.foot, left, footTop, inner);
        }
    }
}

ImageBlock::ImageBlock(QImage image, QSizeF size, Qt::Alignment align, qreal radius)
    : m_image(std::move(image))
    , m_size(size)
    , m_align(align)
    , m_radius(radius)
{
}

// The height is fixed and does not depend on the width offered.
qreal ImageBlock::measure(const Context &, qreal)
{
    return m_size.height();
}

void ImageBlock::paint(QPainter &painter, const Context &, const QRectF &rect) const
{
    // Only the width is capped to the rect; drawImageCover then crops the image to the resulting
    // shape.
    const QSizeF size(qMin(m_size.width(), rect.width()), m_size.height());
    qreal x = rect.left();
    if (m_align & Qt::AlignRight)
        x = rect.right() - size.width();
    else if (m_align & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - size.width()) / 2;
    drawImageCover(painter, m_image, QRectF(QPointF(x, rect.top()), size), m_radius);
}

// --- Table -----------------------------------------------------------------------------------------

Table::Table(QList<TableColumn> columns, QList<QList<TableCell>> rows, TableStyle style)
    : m_columns(std::move(columns))
    , m_rows(std::move(rows))
    , m_style(style)
{
}

void Table::layOut(const Context &context, qreal width)
{
    // Fixed-width columns take their width first and the rest is shared by weight. Example: width
    // 500 with one fixed column of 100 and weights 1 and 3 gives 100, 100 and 300. With no weights
    // at all, flexible columns get zero width.
    qreal fixed = 0;
    qreal weights = 0;
    for (const TableColumn &column : m_columns) {
        if (column.fixedWidth)
            fixed += *column.fixedWidth;
        else
            weights += column.weight;
    }
    const qreal flexible = qMax<qreal>(0, width - fixed);
    m_widths.clear();
    for (const TableColumn &column : m_columns)
        m_widths << (column.fixedWidth ? *column.fixedWidth : (weights > 0 ? flexible * column.weight / weights : 0));

    const qreal padX = m_style.padding.left() + m_style.padding.right();
    // Lays out one row: missing cells count as empty text, image cells give their height and no
    // lines, and the row's line count and image height are the maxima over its cells.
    auto layRow = [&](const QList<TableCell> &cells, const TextStyle &style) {
        RowLayout row;
        for (int c = 0; c < m_columns.size(); ++c) {
            CellLines cell;
            const TableCell value = c < cells.size() ? cells[c] : TableCell();
            if (value.image) {
                cell.imageHeight = value.image->size.height();
            } else {
                cell.lines = context.wrap(value.text, style, m_widths[c] - padX);
            }
            row.lineCount = qMax(row.lineCount, int(cell.lines.size()));
            row.imageHeight = qMax(row.imageHeight, cell.imageHeight);
            row.cells << cell;
        }
        return row;
    };
    // The header row is laid out like a body row, built from the column headers and using the
    // header style.
    QList<TableCell> headerCells;
    for (const TableColumn &column : m_columns)
        headerCells << TableCell(column.header);
    m_header = layRow(headerCells, m_style.header);
    m_layouts.clear();
    m_layouts.reserve(m_rows.size());
    for (const QList<TableCell> &row : std::as_const(m_rows))
        m_layouts << layRow(row, m_style.body);
    // Done once, at the width of the first take; the widths and row layouts then serve every page.
    m_laidOut = true;
}

// The height of one part of a row: its lines times the style's line height, or the image height
// when images are included and taller, plus the vertical padding.
qreal Table::partHeight(const RowLayout &row, int lines, bool images, const TextStyle &style, const Context &context) const
{
    const qreal text = lines * context.lineHeight(style);
    const qreal content = qMax(text, images ? row.imageHeight : 0);
    return content + m_style.padding.top() + m_style.padding.bottom();
}

std::optional<Slice> Table::take(const Context &context, const Space &space)
{
    if (!m_laidOut)
        layOut(context, space.width);

    QList<Part> parts;
    qreal used = 0;
    // The header leads the first slice and, with repeatHeader, every later slice too.
    if (!m_headerDone || m_style.repeatHeader) {
        Part header;
        header.lines = m_header.lineCount;
        header.height = partHeight(m_header, header.lines, false, m_style.header, context);
        parts << header;
        used = header.height;
    }
    const bool withHeader = !parts.isEmpty();
    const qreal headerHeight = used;

    while (m_nextRow < m_layouts.size()) {
        const RowLayout &row = m_layouts[m_nextRow];
        const bool continuing = m_nextLine > 0;
        const int linesLeft = row.lineCount - m_nextLine;
        // The rest of the row. Images belong only to a row's first part, so a continuing part is
        // text only.
        const qreal whole = partHeight(row, linesLeft, !continuing, m_style.body, context);
        if (used + whole <= space.available) {
            Part part{m_nextRow, m_nextLine, linesLeft, !continuing, whole};
            parts << part;
            used += whole;
            ++m_nextRow;
            m_nextLine = 0;
            continue;
        }
        // The row does not fit here. When it fits an empty page it moves there whole.
        const bool fitsAPage = headerHeight + whole <= space.pageHeight;
        const bool somethingPlaced = parts.size() > (withHeader ? 1 : 0);
        // The row is left for the next page when it would fit there and either a row is already
        // placed here or this is not a page top; otherwise it is split here.
        if (fitsAPage && (somethingPlaced || !space.pageTop))
            break;
        // Taller than a page (or nothing else fits at the top of one): continue it line by line.
        const qreal room = space.available - used - m_style.padding.top() - m_style.padding.bottom();
        int lines = qMin(linesLeft, int(room / context.lineHeight(m_style.body)));
        const bool images = !continuing;
        // An image cannot be split, so a first part whose image does not fit gets no lines here.
        if (images && row.imageHeight > space.available - used - m_style.padding.top() - m_style.padding.bottom())
            lines = 0;
        // With no line fitting, the table stops here, except at a page top with nothing placed,
        // where one line is forced so the table always makes progress.
        if (lines <= 0 && !(space.pageTop && !somethingPlaced))
            break;
        lines = qMax(lines, 1);
        Part part{m_nextRow, m_nextLine, lines, images, 0};
        part.height = partHeight(row, lines, images, m_style.body, context);
        parts << part;
        used += part.height;
        m_nextLine += lines;
        if (m_nextLine >= row.lineCount) {
            ++m_nextRow;
            m_nextLine = 0;
        }
        // A split part always ends the slice; the row continues in the next take.
        break;
    }

    const bool rowsPlaced = parts.size() > (withHeader ? 1 : 0);
    // Returning nothing makes Document open a new page. A table with no rows still returns a slice
    // that holds just its header.
    if (!rowsPlaced && m_nextRow < m_layouts.size())
        return std::nullopt; // not even a first row fits under the header here
    // Set only once a slice is returned, so a header refused here is drawn again on the next page.
    m_headerDone = true;

    Slice slice;
    slice.height = used;
    // Parts are copied into the closure; `this` is captured for the layouts and cell values, which
    // must outlive painting.
    slice.paint = [this, parts](QPainter &painter, const Context &ctx, const QPointF &topLeft, qreal) {
        qreal y = topLeft.y();
        for (const Part &part : parts) {
            paintPart(painter, ctx, part, QPointF(topLeft.x(), y));
            y += part.height;
        }
    };
    return slice;
}

void Table::paintPart(QPainter &painter, const Context &context, const Part &part, const QPointF &topLeft) const
{
    // A negative row marks the header part.
    const bool header = part.row < 0;
    const RowLayout &layout = header ? m_header : m_layouts[part.row];
    const TextStyle &style = header ? m_style.header : m_style.body;
    qreal x = topLeft.x();
    for (int c = 0; c < m_columns.size(); ++c) {
        const QRectF cellRect(x, topLeft.y(), m_widths[c], part.height);
        if (header) {
            painter.fillRect(cellRect, m_style.headerFill);
        }
        const qreal left = cellRect.left() + m_style.padding.left();
        const qreal top = cellRect.top() + m_style.padding.top();
        const qreal inner = m_widths[c] - m_style.padding.left() - m_style.padding.right();
        // Header cells and body cells past the end of their row have no value and are drawn from
        // their wrapped (empty) text.
        const TableCell *value = (!header && c < m_rows[part.row].size()) ? &m_rows[part.row][c] : nullptr;
        if (value && value->image) {
            // Images are drawn only in a row's first part; later parts leave the cell empty apart
            // from its grid.
            if (part.images) {
                const ImageCell &image = *value->image;
                const QRectF target(left, top, qMin(image.size.width(), inner), image.size.height());
                // A null image becomes a filled placeholder box with its text centred vertically
                // across it.
                if (image.image.isNull()) {
                    drawBox(painter, target, BoxStyle{image.placeholderFill, Qt::transparent, 0, image.radius});
                    const qreal lineHeight = context.lineHeight(image.placeholderStyle);
                    context.drawLine(painter, image.placeholder, image.placeholderStyle,
                                     QRectF(target.left(), target.center().y() - lineHeight / 2, target.width(), lineHeight));
                } else {
                    drawImageCover(painter, image.image, target, image.radius);
                }
            }
        } else {
            const QStringList &lines = layout.cells[c].lines;
            // Only this part's range of the wrapped lines is drawn; mid clamps the range, so a
            // cell with fewer lines than its row draws fewer lines or none.
            const QStringList shown = lines.mid(part.firstLine, part.lines);
            context.drawLines(painter, shown, style, left, top, inner);
        }
        // The grid is stroked after the content around each cell's full rect, so every cell has
        // its own outline.
        painter.save();
        painter.setPen(QPen(m_style.grid, m_style.gridWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cellRect);
        painter.restore();
        x += m_widths[c];
    }
}

// --- Page decorations ------------------------------------------------------------------------------

BannerHeader::BannerHeader(Content content, BannerStyle style)
    : m_content(std::move(content))
    , m_style(style)
{
}

qreal BannerHeader::height(const Context &context, qreal width)
{
    const qreal inner = width - m_style.padding.left() - m_style.padding.right();
    // The right text's width gets 1 extra point so right alignment does not clip it; a 16-point
    // gap then separates it from the title and subtitle.
    m_rightWidth = m_content.rightText.isEmpty() ? 0 : context.textWidth(m_content.rightText, m_style.right) + 1;
    const qreal leftWidth = inner - (m_rightWidth > 0 ? m_rightWidth + 16 : 0);
    m_title = context.wrap(m_content.title, m_style.title, leftWidth);
    m_subtitle = m_content.subtitle.isEmpty() ? QStringList() : context.wrap(m_content.subtitle, m_style.subtitle, leftWidth);
    qreal h = m_style.padding.top() + m_style.padding.bottom();
    // The brand takes one line plus 2 points; the subtitle, when present, adds 2 points and its
    // lines.
    if (!m_content.brand.isEmpty())
        h += context.lineHeight(m_style.brand) + 2;
    h += m_title.size() * context.lineHeight(m_style.title);
    if (!m_subtitle.isEmpty())
        h += 2 + m_subtitle.size() * context.lineHeight(m_style.subtitle);
    return h;
}

// The banner is the same on every page, so the page numbers are not used.
void BannerHeader::paint(QPainter &painter, const Context &context, const QRectF &rect, int, int) const
{
    drawBox(painter, rect, m_style.box);
    const qreal left = rect.left() + m_style.padding.left();
    const qreal inner = rect.width() - m_style.padding.left() - m_style.padding.right();
    const qreal leftWidth = inner - (m_rightWidth > 0 ? m_rightWidth + 16 : 0);
    qreal y = rect.top() + m_style.padding.top();
    if (!m_content.brand.isEmpty())
        y += context.drawLines(painter, {m_content.brand}, m_style.brand, left, y, leftWidth) + 2;
    y += context.drawLines(painter, m_title, m_style.title, left, y, leftWidth);
    if (!m_subtitle.isEmpty())
        context.drawLines(painter, m_subtitle, m_style.subtitle, left, y + 2, leftWidth);
    // The right text sits on the first line, at the top right inside the padding.
    if (m_rightWidth > 0) {
        const qreal lineHeight = context.lineHeight(m_style.right);
        TextStyle right = m_style.right;
        right.align = Qt::AlignRight;
        context.drawLine(painter, m_content.rightText, right,
                         QRectF(rect.right() - m_style.padding.right() - m_rightWidth, rect.top() + m_style.padding.top(),
                                m_rightWidth, lineHeight));
    }
}

LineFooter::LineFooter(QString leftText, QString pageText, FooterStyle style)
    : m_left(std::move(leftText))
    , m_pageText(std::move(pageText))
    , m_style(style)
{
}

qreal LineFooter::height(const Context &context, qreal)
{
    // The height is the rule's width, the gap under it and one line of text.
    return m_style.lineWidth + m_style.lineGap + context.lineHeight(m_style.text);
}

void LineFooter::paint(QPainter &painter, const Context &context, const QRectF &rect, int page, int pageCount) const
{
    painter.save();
    painter.setPen(QPen(m_style.line, m_style.lineWidth));
    painter.drawLine(QPointF(rect.left(), rect.top()), QPointF(rect.right(), rect.top()));
    painter.restore();
    const qreal top = rect.top() + m_style.lineWidth + m_style.lineGap;
    // The first arg fills the lowest-numbered placeholder in m_pageText with the page number and
    // the second fills the next one with the page count.
    const QString pageText = m_pageText.arg(page).arg(pageCount);
    const qreal pageWidth = context.textWidth(pageText, m_style.text) + 1;
    const qreal lineHeight = context.lineHeight(m_style.text);
    TextStyle left = m_style.text;
    left.align = Qt::AlignLeft;
    // The left text is wrapped to the width left beside the page text and a 12-point gap, and only
    // its first line is drawn.
    const QStringList leftLines = context.wrap(m_left, left, rect.width() - pageWidth - 12);
    context.drawLine(painter, leftLines.value(0), left, QRectF(rect.left(), top, rect.width() - pageWidth - 12, lineHeight));
    TextStyle right = m_style.text;
    right.align = Qt::AlignRight;
    context.drawLine(painter, pageText, right, QRectF(rect.right() - pageWidth, top, pageWidth, lineHeight));
}

// --- Document --------------------------------------------------------------------------------------

Document::Document(Fonts fonts)
    : m_fonts(std::move(fonts))
{
}

Document::~Document() = default;

void Document::setHeader(std::unique_ptr<PageDecoration> header, qreal gapBelow)
{
    m_header = std::move(header);
    m_headerGap = gapBelow;
}

void Document::setFooter(std::unique_ptr<PageDecoration> footer, qreal gapAbove)
{
    m_footer = std::move(footer);
    m_footerGap = gapAbove;
}

Document::Result Document::render()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dpi one device unit is one point, so every layout value is in points and agrees with
    // the point page layout below.
    writer.setResolution(kResolution);
    writer.setTitle(m_info.title);
    writer.setCreator(m_info.creator);
    // The writer's own margins are zero; the document margins are applied through the frame
    // instead.
    const QPageLayout pageLayout(QPageSize(QPageSize::A4),
                                 m_landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                 QPageLayout::Point);
    writer.setPageLayout(pageLayout);
    // QPageSize gives the portrait size, so it is transposed for landscape.
    QSizeF page = QPageSize(QPageSize::A4).size(QPageSize::Point);
    if (m_landscape)
        page.transpose();

    const Context context(m_fonts, &writer);
    const QRectF frame(m_margins.left(), m_margins.top(), page.width() - m_margins.left() - m_margins.right(),
                       page.height() - m_margins.top() - m_margins.bottom());
    // Header and footer heights are measured once and reserved identically on every page.
    const qreal headerHeight = m_header ? m_header->height(context, frame.width()) : 0;
    const qreal footerHeight = m_footer ? m_footer->height(context, frame.width()) : 0;
    const qreal contentTop = frame.top() + headerHeight + (m_header ? m_headerGap : 0);
    const qreal contentHeight = frame.bottom() - footerHeight - (m_footer ? m_footerGap : 0) - contentTop;
    // Content of 20 points or less leaves no usable room, so rendering stops with an error instead
    // of paginating.
    if (contentHeight <= 20)
        throw std::runtime_error("PDF page has no room for content");

    // First pass: lay the flow out into pages.
    struct Placed
    {
        qreal y;
        Slice slice;
    };
    std::vector<std::vector<Placed>> pages(1);
    qreal y = 0;
    for (const std::unique_ptr<Block> &block : m_blocks) {
        while (!block->finished()) {
            // The space offers the full width, what is left below y, the height of a fresh page,
            // and pageTop when nothing is placed on this page yet or y is still zero.
            Space space{frame.width(), contentHeight - y, contentHeight, pages.back().empty() || y <= 0};
            std::optional<Slice> slice = block->take(context, space);
            // A refused slice opens a new page, and the same block is asked again with the fresh
            // space.
            if (!slice) {
                pages.emplace_back();
                y = 0;
                continue;
            }
            // Zero-height slices are kept off an empty page, so a collapsed spacer leaves no entry
            // behind.
            if (slice->height > 0 || !pages.back().empty())
                pages.back().push_back(Placed{y, std::move(*slice)});
            y += slice ? slice->height : 0;
        }
    }

    // Second pass: paint, now that the page count is known.
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error("PDF could not be started");
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int pageCount = int(pages.size());
    // Second pass: every page is painted with the final page count, header first, then its slices,
    // then the footer.
    for (int index = 0; index < pageCount; ++index) {
        if (index > 0)
            writer.newPage();
        if (m_header)
            m_header->paint(painter, context, QRectF(frame.left(), frame.top(), frame.width(), headerHeight), index + 1,
                            pageCount);
        for (const Placed &placed : pages[size_t(index)])
            placed.slice.paint(painter, context, QPointF(frame.left(), contentTop + placed.y), frame.width());
        if (m_footer)
            m_footer->paint(painter, context,
                            QRectF(frame.left(), frame.bottom() - footerHeight, frame.width(), footerHeight), index + 1,
                            pageCount);
    }
    if (!painter.end())
        throw std::runtime_error("PDF could not be finished");
    buffer.close();
    QByteArray bytes = buffer.data();
    // The author is added after writing by patching the finished bytes.
    if (!m_info.author.isEmpty())
        bytes = withAuthor(bytes, m_info.author);
    return Result{bytes, pageCount};
}

// --- Document information --------------------------------------------------------------------------

QByteArray withAuthor(const QByteArray &pdf, const QString &author)
{
    // QPdfWriter writes "/Title <string>\n/Creator <string>" into the information dictionary and a
    // classic cross-reference table ("xref", one 20-byte line per object, then "startxref").
    const qsizetype creator = pdf.indexOf("\n/Creator ");
    // The last xref and startxref are taken, which belong to the final cross-reference table.
    const qsizetype xref = pdf.lastIndexOf("\nxref\n");
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    // Any layout other than the one expected returns the bytes unchanged; every later check below
    // does the same.
    if (creator < 0 || xref < creator || startxref < xref)
        return pdf;

    // The author becomes a UTF-16BE hex string after a byte-order mark, four hex digits per UTF-16
    // unit; for example "A" becomes 0041.
    QByteArray value = "<FEFF";
    const QString text = author;
    for (QChar ch : text)
        value += QByteArray::number(ch.unicode(), 16).rightJustified(4, '0').toUpper();
    value += '>';
    const QByteArray insert = "\n/Author " + value;
    const qsizetype delta = insert.size();

    // The author entry goes in just before Creator, so every byte from there up to the xref
    // keyword moves forward by delta.
    QByteArray out = pdf.left(creator) + insert + pdf.mid(creator, xref + 1 - creator);
    // Cross-reference table: "xref\n0 N\n" then N lines "oooooooooo ggggg n \n".
    qsizetype pos = xref + 1;
    const qsizetype subsection = pdf.indexOf('\n', pos) + 1;
    const qsizetype headerEnd = pdf.indexOf('\n', subsection);
    if (subsection <= 0 || headerEnd < 0)
        return pdf;
    // The subsection header reads "first count"; its second number is the count of entries that
    // follow.
    const QList<QByteArray> range = pdf.mid(subsection, headerEnd - subsection).trimmed().split(' ');
    bool countOk = false;
    const int count = range.size() == 2 ? range[1].toInt(&countOk) : 0;
    if (!countOk)
        return pdf;
    out += pdf.mid(pos, headerEnd + 1 - pos);
    pos = headerEnd + 1;
    for (int i = 0; i < count; ++i) {
        QByteArray entry = pdf.mid(pos, 20);
        // Each entry is exactly 20 bytes with its type at byte 17, 'n' for in use and 'f' for
        // free.
        if (entry.size() != 20 || (entry[17] != 'n' && entry[17] != 'f'))
            return pdf;
        bool ok = false;
        const qint64 offset = entry.left(10).toLongLong(&ok);
        if (!ok)
            return pdf;
        // Only in-use entries that start after the insertion point move; free entries hold no
        // object offset to adjust.
        if (entry[17] == 'n' && offset > creator)
            entry.replace(0, 10, QByteArray::number(offset + delta).rightJustified(10, '0'));
        out += entry;
        pos += 20;
    }
    out += pdf.mid(pos, startxref - pos);
    const qsizetype numberStart = startxref + 10;
    const qsizetype numberEnd = pdf.indexOf('\n', numberStart);
    if (numberEnd < 0)
        return pdf;
    bool ok = false;
    const qint64 start = pdf.mid(numberStart, numberEnd - numberStart).trimmed().toLongLong(&ok);
    if (!ok)
        return pdf;
    // The startxref offset moves too when it lies past the insertion, and everything after its
    // number is copied unchanged.
    out += "startxref\n" + QByteArray::number(start > creator ? start + delta : start) + ' ' + pdf.mid(numberEnd);
    return out;
}

} // namespace lidora::pdf
