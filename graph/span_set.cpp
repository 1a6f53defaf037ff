/*
 * Adds value ranges that the inline checks of add() could not place, keeping the list sorted and
 * disjoint. The range at m_last is tried first; failing that, a binary search finds the spot, and
 * the new range is inserted or absorbed with the neighbours it reaches. closeGaps() joins stored
 * ranges in one pass under a later rule.
 */
#include "graph/span_set.h"

#include <algorithm>

void SpanSet::addSlowly(float lo, float hi, const MergeRule& rule) {
    if (m_last < m_spans.size()) {
        // inside the last range touched, or growing it short of its neighbours
        Span& s = m_spans[m_last];
        if (s.lo <= lo && hi <= s.hi)
            return;
        if (lo >= s.lo && (lo <= s.hi || rule.mergeable(s.hi, lo)) &&
            (m_last + 1 == m_spans.size() ||
             (hi < m_spans[m_last + 1].lo && !rule.mergeable(hi, m_spans[m_last + 1].lo)))) {
            s.hi = std::max(s.hi, hi);
            return;
        }
        if (hi <= s.hi && (hi >= s.lo || rule.mergeable(hi, s.lo)) &&
            (m_last == 0 ||
             (m_spans[m_last - 1].hi < lo && !rule.mergeable(m_spans[m_last - 1].hi, lo)))) {
            s.lo = std::min(s.lo, lo);
            return;
        }
    }
    // the first range that ends at or above lo
    auto it = std::lower_bound(m_spans.begin(), m_spans.end(), lo,
                               [](const Span& s, float v) { return s.hi < v; });
    // An index, because insert and erase may move the spans between the inline array and the heap,
    // which invalidates iterators and references.
    auto i = std::size_t(it - m_spans.begin());
    if (i > 0 && rule.mergeable(m_spans[i - 1].hi, lo))
        --i;
    if (i == m_spans.size() || !(m_spans[i].lo <= hi || rule.mergeable(hi, m_spans[i].lo))) {
        m_spans.insert(i, Span{lo, hi});
    } else {
        Span& s = m_spans[i];
        s.lo = std::min(s.lo, lo);
        s.hi = std::max(s.hi, hi);
    }
    // close the gaps the new range has bridged
    std::size_t j = i + 1;
    while (j < m_spans.size() &&
           (m_spans[j].lo <= m_spans[i].hi || rule.mergeable(m_spans[i].hi, m_spans[j].lo))) {
        m_spans[i].hi = std::max(m_spans[i].hi, m_spans[j].hi);
        ++j;
    }
    m_spans.erase(i + 1, j);
    // The range before may have been stored under a rule that closed less, so its gap is tested
    // again.
    if (i > 0 && rule.mergeable(m_spans[i - 1].hi, m_spans[i].lo)) {
        m_spans[i - 1].hi = std::max(m_spans[i - 1].hi, m_spans[i].hi);
        m_spans.erase(i, i + 1);
        --i;
    }
    m_last = i;
}

void SpanSet::merge(const SpanSet& other, const MergeRule& rule) {
    for (const Span& s : other.m_spans)
        add(s.lo, s.hi, rule);
}

void SpanSet::closeGaps(const MergeRule& rule) {
    if (m_spans.empty())
        return;
    std::size_t kept = 0;
    // Compacts in place: with closableGap 0.5, [0,1] [1.25,2] [5,6] becomes [0,2] [5,6] and kept
    // ends at 1.
    for (std::size_t i = 1; i < m_spans.size(); ++i) {
        if (rule.mergeable(m_spans[kept].hi, m_spans[i].lo))
            m_spans[kept].hi = m_spans[i].hi;
        else
            m_spans[++kept] = m_spans[i];
    }
    m_spans.shrink(kept + 1);
    // m_last is only a starting guess, so it need only stay in range.
    m_last = std::min(m_last, kept);
}
