#include "platform/printing/document.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

namespace opl {

namespace {

// Finished pages are packed: small integers as varints, texts in Latin-1 where they fit,
// the whole page deflated. A list page of 43 members then keeps about 600 bytes.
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

// Which fields of an op differ from the op packed before it; the kind sits in the low bits.
enum PackBits : uint32_t {
    kKindMask = 0x7, // OpKind has eight values
    kPlaceholder = 1u << 3,
    kHasText = 1u << 4,
    kX1 = 1u << 5,
    kY1 = 1u << 6,
    kX2 = 1u << 7,
    kY2 = 1u << 8,
    kAlignment = 1u << 9,
    kFont = 1u << 10,
    kPen = 1u << 11,
    kBrush = 1u << 12,
    kImage = 1u << 13,
    kTable = 1u << 14,
    kColor = 1u << 15,
    kWideText = 1u << 16, // UTF-16 instead of Latin-1
};

// The numbers of an op in packing order, each with its bit.
template <class OpT> auto numbers(OpT &op)
{
    return std::array{std::pair{&op.x1, kX1},
                      std::pair{&op.y1, kY1},
                      std::pair{&op.x2, kX2},
                      std::pair{&op.y2, kY2},
                      std::pair{&op.alignment, kAlignment},
                      std::pair{&op.fontIndex, kFont},
                      std::pair{&op.penIndex, kPen},
                      std::pair{&op.brushIndex, kBrush},
                      std::pair{&op.imageIndex, kImage},
                      std::pair{&op.tableIndex, kTable}};
}

// An op is packed as what differs from the op before it (a list row moves x and y and
// changes its text, nothing else): a mask, the changed numbers as differences, the colour
// when it changed, the text. The page is then deflated.
QByteArray pack(const std::vector<Op> &ops, QByteArray &scratch)
{
    scratch.clear();
    Op before;
    for (const Op &op : ops) {
        const bool latin1 = std::all_of(op.text.cbegin(), op.text.cend(), [](QChar c) { return c.unicode() < 0x100; });
        uint32_t mask = uint32_t(op.kind) & kKindMask;
        if (op.hasPlaceholder)
            mask |= kPlaceholder;
        if (!op.text.isEmpty())
            mask |= latin1 ? uint32_t(kHasText) : uint32_t(kHasText | kWideText);
        const auto now = numbers(op);
        const auto then = numbers(before);
        for (size_t i = 0; i < now.size(); ++i)
            if (*now[i].first != *then[i].first)
                mask |= now[i].second;
        if (op.textColor != before.textColor)
            mask |= kColor;
        putVarint(scratch, mask);
        for (size_t i = 0; i < now.size(); ++i)
            if (mask & now[i].second)
                putSigned(scratch, int64_t(*now[i].first) - int64_t(*then[i].first));
        if (mask & kColor)
            putVarint(scratch, op.textColor.isValid() ? uint64_t(op.textColor.rgba()) + 1 : 0);
        if (mask & kHasText) {
            putVarint(scratch, uint64_t(op.text.size()));
            if (latin1)
                scratch.append(op.text.toLatin1());
            else
                scratch.append(reinterpret_cast<const char *>(op.text.utf16()), op.text.size() * 2);
        }
        before = op;
        before.text.clear();
    }
    return qCompress(scratch, 6);
}

std::vector<Op> unpack(const char *packed, size_t size)
{
    const QByteArray bytes = qUncompress(reinterpret_cast<const uchar *>(packed), qsizetype(size));
    Reader in(bytes);
    std::vector<Op> ops;
    Op op;
    while (!in.atEnd()) {
        const auto mask = uint32_t(in.varint());
        op.kind = OpKind(mask & kKindMask);
        op.hasPlaceholder = mask & kPlaceholder;
        for (const auto &[field, bit] : numbers(op))
            if (mask & bit)
                *field = int(int64_t(*field) + in.signedValue());
        if (mask & kColor) {
            const uint64_t color = in.varint();
            op.textColor = color ? QColor::fromRgba(QRgb(color - 1)) : QColor();
        }
        op.text.clear();
        if (mask & kHasText) {
            const auto length = size_t(in.varint());
            if (mask & kWideText) {
                const size_t n = std::min(length, in.left() / 2);
                op.text = QString(qsizetype(n), Qt::Uninitialized);
                std::memcpy(op.text.data(), in.take(n * 2), n * 2); // the packed bytes need not be aligned
            } else {
                const size_t n = std::min(length, in.left());
                op.text = QString::fromLatin1(in.take(n), qsizetype(n));
            }
        }
        ops.push_back(op);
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
        keep(pack(m_open.ops, m_scratch));
    }
    m_setups.push_back(m_setup);
    m_open.setup = m_setup;
    m_open.ops.clear(); // the next page reuses the room
}

Page Document::page(int index) const
{
    if (size_t(index) + 1 == m_setups.size())
        return m_open;
    const PackedPage &p = m_packed[size_t(index)];
    return Page{m_setups[size_t(index)], unpack(m_blocks[p.block].get() + p.offset, p.size)};
}

void Document::keep(const QByteArray &packed)
{
    // Back to back in large blocks: a page then costs its bytes, not a heap block of its
    // own pinned among the short-lived ones of the layout.
    constexpr size_t kBlock = size_t(1) << 20;
    const auto size = size_t(packed.size());
    if (m_blocks.empty() || m_blockUsed + size > m_blockSize) {
        m_blockSize = std::max(kBlock, size);
        m_blocks.push_back(std::make_unique<char[]>(m_blockSize));
        m_blockUsed = 0;
    }
    std::memcpy(m_blocks.back().get() + m_blockUsed, packed.constData(), size);
    m_packed.push_back(PackedPage{uint32_t(m_blocks.size() - 1), uint32_t(m_blockUsed), uint32_t(size)});
    m_blockUsed += size;
    m_packedBytes += size;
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
