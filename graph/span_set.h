#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

// Which gaps between values of one pixel column may be closed without changing what is drawn.
// The vertical scale is not known while the grid is scanned, only a lower bound of its top
// value; two values closer than half a row at the finest scale still possible land on the same
// or neighbouring rows, so every row between them is reached. A negative value counts only if
// it lies within `reach` rows below the bottom edge, which bounds the scale from the other side
// and keeps far-away values from piling up.
struct MergeRule {
    double closableGap = 0.0; // half a row in user units at the finest possible scale
    double reach = 1.0;       // rows below the bottom edge that can still show
    bool mergeable(float lowerHigh, float upperLow) const {
        const double gap = double(upperLow) - double(lowerHigh);
        if (gap <= closableGap)
            return true;
        return upperLow < 0.0f && gap < 0.5 * -double(upperLow) / reach;
    }
};

struct Span {
    float lo = 0.0f;
    float hi = 0.0f;
};

// A sorted list of spans, the first two held in place: most pixel columns have one or two
// ranges, and a graph has a pair of lists for each column, so they cost no allocation.
class SpanList {
public:
    std::size_t size() const { return m_heap.empty() ? m_size : m_heap.size(); }
    bool empty() const { return size() == 0; }
    Span* begin() { return m_heap.empty() ? m_inline : m_heap.data(); }
    Span* end() { return begin() + size(); }
    const Span* begin() const { return m_heap.empty() ? m_inline : m_heap.data(); }
    const Span* end() const { return begin() + size(); }
    Span& operator[](std::size_t i) { return begin()[i]; }
    const Span& operator[](std::size_t i) const { return begin()[i]; }
    void insert(std::size_t at, Span s) {
        if (m_heap.empty() && m_size < kInline) {
            for (std::size_t i = m_size; i > at; --i)
                m_inline[i] = m_inline[i - 1];
            m_inline[at] = s;
            ++m_size;
            return;
        }
        if (m_heap.empty())
            m_heap.assign(m_inline, m_inline + m_size);
        m_heap.insert(m_heap.begin() + std::ptrdiff_t(at), s);
    }
    // removes [from, to)
    void erase(std::size_t from, std::size_t to) {
        if (from == to)
            return;
        if (!m_heap.empty()) {
            m_heap.erase(m_heap.begin() + std::ptrdiff_t(from),
                         m_heap.begin() + std::ptrdiff_t(to));
            if (m_heap.size() <= kInline) {
                m_size = m_heap.size();
                std::copy(m_heap.begin(), m_heap.end(), m_inline);
                m_heap.clear();
            }
            return;
        }
        std::copy(m_inline + to, m_inline + m_size, m_inline + from);
        m_size -= to - from;
    }
    void shrink(std::size_t to) { erase(to, size()); }

private:
    static constexpr std::size_t kInline = 2;
    Span m_inline[kInline];
    std::size_t m_size = 0;   // of m_inline, while m_heap is empty
    std::vector<Span> m_heap; // all of them, once more than kInline were held at once
};

// Sorted, disjoint value ranges of one pixel column; each range holds values whose rows reach
// every row between its ends. Values arrive mostly next to the last one, which is checked first,
// or inside one of its two neighbours, as a curve that swings between two levels sends them.
class SpanSet {
public:
    void add(float lo, float hi, const MergeRule& rule) {
        if (m_last < m_spans.size()) {
            Span& s = m_spans[m_last];
            if (s.lo <= lo && hi <= s.hi)
                return;
            if (m_last + 1 < m_spans.size() && m_spans[m_last + 1].lo <= lo &&
                hi <= m_spans[m_last + 1].hi) {
                ++m_last;
                return;
            }
            if (m_last > 0 && m_spans[m_last - 1].lo <= lo && hi <= m_spans[m_last - 1].hi) {
                --m_last;
                return;
            }
            // growing the last range upwards, short of the next one
            if (lo >= s.lo && (lo <= s.hi || rule.mergeable(s.hi, lo)) &&
                m_last + 1 == m_spans.size()) {
                s.hi = hi > s.hi ? hi : s.hi;
                return;
            }
        }
        addSlowly(lo, hi, rule);
    }
    // Adds every range of `other`.
    void merge(const SpanSet& other, const MergeRule& rule);
    // Joins neighbouring ranges whose gap the rule closes. Ranges added under rules that
    // closed less (a lower bound of the scale that grew since) then end as if every value had
    // been added under this rule, whatever the order they came in.
    void closeGaps(const MergeRule& rule);
    std::span<const Span> spans() const { return {m_spans.begin(), m_spans.size()}; }
    bool empty() const { return m_spans.empty(); }

private:
    void addSlowly(float lo, float hi, const MergeRule& rule);
    SpanList m_spans;
    std::size_t m_last = 0;
};
