#include "platform/printing/document.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace opl {

namespace {

// Finished pages are packed: small integers as varints, texts in Latin-1 where they fit,
// the whole page deflated. A list of a million members then stays a few dozen bytes a line.
void putVarint(QByteArray &out, uint64_t v)
{
    while (v >= 0x80) {
        out.append(char(v | 0x80));
        v >>= 7;
    }
    out.append(char(v));
}

void putSigned(QByteArray &out, int64_t v)
{
    putVarint(out, (uint64_t(v) << 1) ^ uint64_t(v >> 63));
}

class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_p(bytes.constData()), m_end(m_p + bytes.size()) {}
    uint64_t varint()
    {
        uint64_t v = 0;
        for (int shift = 0; m_p < m_end && shift < 64; shift += 7) {
            const auto b = uint8_t(*m_p++);
            v |= uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80))
                break;
        }
        return v;
    }
    int64_t signedValue()
    {
        const uint64_t v = varint();
        return int64_t(v >> 1) ^ -int64_t(v & 1);
    }
    uint8_t byte() { return m_p < m_end ? uint8_t(*m_p++) : 0; }
    const char *take(size_t n)
    {
        const char *at = m_p;
        m_p += std::min<size_t>(n, size_t(m_end - m_p));
        return at;
    }
    size_t left() const { return size_t(m_end - m_p); }
    bool atEnd() const { return m_p >= m_end; }

private:
    const char *m_p;
    const char *m_end;
};

enum ColorCode : uint8_t { kSameColor = 0, kInvalidColor = 1, kRgba = 2 };

QByteArray pack(const std::vector<Op> &ops)
{
    QByteArray out;
    out.reserve(int(ops.size()) * 24);
    QColor color = Qt::black;
    for (const Op &op : ops) {
        out.append(char(uint8_t(op.kind) << 1 | (op.hasPlaceholder ? 1 : 0)));
        for (int v : {op.x1, op.y1, op.x2, op.y2, op.alignment, op.fontIndex, op.penIndex, op.brushIndex, op.imageIndex,
                      op.tableIndex})
            putSigned(out, v);
        if (op.textColor == color) {
            out.append(char(kSameColor));
        } else if (!op.textColor.isValid()) {
            out.append(char(kInvalidColor));
        } else {
            out.append(char(kRgba));
            putVarint(out, op.textColor.rgba());
        }
        color = op.textColor;
        const bool latin1 = std::all_of(op.text.cbegin(), op.text.cend(), [](QChar c) { return c.unicode() < 0x100; });
        putVarint(out, uint64_t(op.text.size()) << 1 | (latin1 ? 0 : 1));
        if (latin1)
            out.append(op.text.toLatin1());
        else
            out.append(reinterpret_cast<const char *>(op.text.utf16()), op.text.size() * 2);
    }
    return qCompress(out, 1);
}

std::vector<Op> unpack(const QByteArray &packed)
{
    const QByteArray bytes = qUncompress(packed);
    Reader in(bytes);
    std::vector<Op> ops;
    QColor color = Qt::black;
    while (!in.atEnd()) {
        Op op;
        const uint8_t head = in.byte();
        op.kind = OpKind(head >> 1);
        op.hasPlaceholder = head & 1;
        for (int *v : {&op.x1, &op.y1, &op.x2, &op.y2, &op.alignment, &op.fontIndex, &op.penIndex, &op.brushIndex,
                       &op.imageIndex, &op.tableIndex})
            *v = int(in.signedValue());
        switch (in.byte()) {
        case kInvalidColor:
            color = QColor();
            break;
        case kRgba:
            color = QColor::fromRgba(QRgb(in.varint()));
            break;
        default:
            break;
        }
        op.textColor = color;
        const uint64_t text = in.varint();
        const size_t length = size_t(text >> 1);
        if (text & 1) {
            const size_t n = std::min(length, in.left() / 2);
            op.text = QString(qsizetype(n), Qt::Uninitialized);
            std::memcpy(op.text.data(), in.take(n * 2), n * 2); // the packed bytes need not be aligned
        } else {
            const size_t n = std::min(length, in.left());
            op.text = QString::fromLatin1(in.take(n), qsizetype(n));
        }
        ops.push_back(std::move(op));
    }
    return ops;
}

} // namespace

int TableData::right() const
{
    return x + std::accumulate(widths.begin(), widths.end(), 0);
}
int TableData::bottom() const
{
    return y + std::accumulate(heights.begin(), heights.end(), 0);
}

void Document::newPage()
{
    if (!m_setups.empty()) {
        m_setups.back() = m_open.setup;
        m_packed.push_back(pack(m_open.ops));
    }
    m_setups.push_back(m_setup);
    m_open = Page{m_setup, {}};
}

Page Document::page(int index) const
{
    if (size_t(index) + 1 == m_setups.size())
        return m_open;
    return Page{m_setups[size_t(index)], unpack(m_packed[size_t(index)])};
}

bool Document::append(Op op)
{
    switch (m_mode) {
    case Mode::Header:
        m_header.push_back(std::move(op));
        return true;
    case Mode::Footer:
        m_footer.push_back(std::move(op));
        return true;
    case Mode::Page:
        if (m_setups.empty())
            return false;
        m_open.ops.push_back(std::move(op));
        return true;
    }
    return false;
}

template <class T> int Document::intern(std::vector<T> &table, const T &value)
{
    // Forms switch between a handful of fonts and pens; a linear scan from the end is enough.
    for (size_t i = table.size(); i-- > 0;)
        if (table[i] == value)
            return int(i);
    table.push_back(value);
    return int(table.size() - 1);
}

void Document::setFont(const FontSpec &font)
{
    m_font = intern(m_fonts, font);
}
void Document::setPen(const PenSpec &pen)
{
    m_pen = intern(m_pens, pen);
}
void Document::setBrush(const BrushSpec &brush)
{
    m_brush = intern(m_brushes, brush);
}

int Document::addImage(QImage image)
{
    m_images.push_back(std::move(image));
    return int(m_images.size() - 1);
}

int Document::addTable(TableData table)
{
    m_tables.push_back(std::move(table));
    return int(m_tables.size() - 1);
}

} // namespace opl
