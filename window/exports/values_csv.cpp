#include "window/exports/values_csv.h"

#include "core/number_to_text.h"
#include "graph/period_grid.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Rows a thread formats at a time: about 400 KB of text in a room of about a megabyte.
constexpr std::uint64_t kRowsPerPiece = 16384;
constexpr unsigned kMostThreads = 8;
// Pieces formatted ahead of the one being written, per thread: one being formatted and two
// done, so that a thread that finishes early need not wait for the writes.
constexpr unsigned kSlotsPerThread = 3;
// values evaluated back to back
constexpr std::size_t kBlock = 256;

// Formats `rows` rows from the grid value `first` into `out`, which has room for them all;
// returns the end of the text, or null once `between`, called after each block, says to stop.
// The rows are all on the grid.
template <class Between>
char* formatRows(char* out, float first, std::uint64_t rows, const PeriodGrid& grid,
                 const CountIndexCurve& curve, const CsvFormat& format, Between&& between) {
    float periods[kBlock];
    float values[kBlock];
    float k = first;
    for (std::uint64_t done = 0; done < rows;) {
        const std::size_t count = std::size_t(std::min<std::uint64_t>(kBlock, rows - done));
        // the grid's values as its additions make them, the first given
        const bool withFirst = done == 0;
        if (withFirst)
            periods[0] = first;
        grid.sums(k, periods + (withFirst ? 1 : 0), count - (withFirst ? 1 : 0));
        curve.values(periods, values, count);
        out = writeNumberLines(out, periods, values, count, format.fieldSeparator, "\r\n",
                               format.decimalSeparator);
        done += count;
        if (!between())
            return nullptr;
    }
    return out;
}

// The rows in pieces, formatted on worker threads into a ring of slots and handed to `output`
// in order, each by the thread that formatted it, while its text is still in that processor's
// caches: read from another processor's, the text of a long save cost a quarter of its time
// more. A worker hands its pieces on as their turns come, between the blocks of the piece it
// formats next; it takes a new piece once that piece's slot has been handed on.
//
// The caller's thread follows the pieces handed on: it reports the progress and asks whether
// to stop, and a piece is handed on only while it is at most kAhead pieces past the last one
// the caller has seen, so that a stop ends the export within a few pieces whatever the
// threads' pace.
class PieceRing {
public:
    PieceRing(const PeriodGrid& grid, const CountIndexCurve& curve, const CsvFormat& format,
              const CsvOutput& output, std::uint64_t total, unsigned threads)
        : m_grid(grid), m_curve(curve), m_format(format), m_output(output), m_total(total),
          m_pieces((total + kRowsPerPiece - 1) / kRowsPerPiece),
          m_room(std::size_t(kRowsPerPiece) *
                 (kNumberLineRoom + 2 * format.decimalSeparator.size())),
          m_slots(std::size_t(threads) * kSlotsPerThread) {
        for (Slot& slot : m_slots)
            slot.text = std::make_unique_for_overwrite<char[]>(m_room);
        for (unsigned t = 0; t < threads; ++t)
            m_workers.emplace_back([this] { work(); });
    }
    ~PieceRing() { end(0); }

    // Follows the pieces until all are handed on (0), an output fails (its error) or
    // `progress` asks to stop (ECANCELED).
    int run(GraphProgress* progress) {
        std::uint64_t seen = 0;
        for (;;) {
            if (progress && seen > 0)
                progress->advanced(std::min(m_total, seen * kRowsPerPiece), m_total);
            if (seen == m_pieces)
                return 0;
            if (progress && progress->stopRequested()) {
                end(ECANCELED);
                return ECANCELED;
            }
            std::unique_lock lock(m_mutex);
            m_allowed.store(seen + kAhead, std::memory_order_release);
            lock.unlock();
            m_changed.notify_all();
            lock.lock();
            m_changed.wait(lock, [&] { return m_ended || m_turn.load() != seen; });
            if (m_ended)
                return m_error;
            seen = m_turn.load();
        }
    }

private:
    // pieces handed on past the last one the caller has seen
    static constexpr std::uint64_t kAhead = 3;

    struct Slot {
        std::unique_ptr<char[]> text;
        std::size_t size = 0;
    };

    Slot& slotOf(std::uint64_t piece) { return m_slots[std::size_t(piece % m_slots.size())]; }

    // Ends the export with `error`, unless it has ended already.
    void end(int error) {
        {
            std::lock_guard lock(m_mutex);
            if (!m_ended) {
                m_error = error;
                m_ended = true;
            }
        }
        m_changed.notify_all();
    }

    // Whether the oldest of `mine` (this worker's pieces formatted and not yet handed on) may
    // be handed on now.
    bool turnOf(const std::vector<std::uint64_t>& mine) const {
        if (mine.empty())
            return false;
        const std::uint64_t turn = m_turn.load(std::memory_order_acquire);
        return mine.front() == turn && turn < m_allowed.load(std::memory_order_acquire);
    }

    // Hands on those of `mine` whose turns have come; false once the export has ended.
    bool handOn(std::vector<std::uint64_t>& mine) {
        while (turnOf(mine)) {
            const std::uint64_t piece = mine.front();
            const Slot& slot = slotOf(piece);
            const int error = m_output(slot.text.get(), slot.size);
            mine.erase(mine.begin());
            if (error != 0) {
                end(error);
                return false;
            }
            {
                std::lock_guard lock(m_mutex);
                m_turn.store(piece + 1, std::memory_order_release);
            }
            m_changed.notify_all();
        }
        return !m_ended.load(std::memory_order_relaxed);
    }

    void work() {
        std::vector<std::uint64_t> mine;
        mine.reserve(m_slots.size());
        for (;;) {
            std::uint64_t index = 0;
            float first = 0.0f;
            {
                std::unique_lock lock(m_mutex);
                const auto slotFree = [&] {
                    return m_next < m_pieces && m_next < m_turn.load() + m_slots.size();
                };
                m_changed.wait(lock, [&] {
                    return m_ended || slotFree() || turnOf(mine) ||
                           (m_next >= m_pieces && mine.empty());
                });
                if (m_ended || (m_next >= m_pieces && mine.empty()))
                    return;
                if (!slotFree()) {
                    lock.unlock();
                    if (!handOn(mine))
                        return;
                    continue;
                }
                index = m_next++;
                first = m_nextFirst;
                std::uint64_t taken = 0;
                m_nextFirst = m_grid.advance(first, kRowsPerPiece, taken);
            }
            Slot& slot = slotOf(index);
            const std::uint64_t rows = std::min(kRowsPerPiece, m_total - index * kRowsPerPiece);
            const char* end = formatRows(slot.text.get(), first, rows, m_grid, m_curve, m_format,
                                         [&] { return handOn(mine); });
            if (end == nullptr)
                return;
            slot.size = std::size_t(end - slot.text.get());
            mine.push_back(index);
            if (!handOn(mine))
                return;
        }
    }

    const PeriodGrid& m_grid;
    const CountIndexCurve& m_curve;
    const CsvFormat& m_format;
    const CsvOutput& m_output;
    const std::uint64_t m_total;
    const std::uint64_t m_pieces;
    const std::size_t m_room;
    std::vector<Slot> m_slots;

    std::mutex m_mutex;
    std::condition_variable m_changed; // a piece handed on or taken, the caller's window, the end
    std::uint64_t m_next = 0;          // the next piece to take
    float m_nextFirst = 0.0f;          // its first grid value
    std::atomic<std::uint64_t> m_turn{0};    // the next piece to hand on
    std::atomic<std::uint64_t> m_allowed{0}; // the pieces before it may be handed on
    std::atomic<bool> m_ended{false};        // set under the mutex, read between blocks without it
    int m_error = 0;
    // last, so that they are joined before the rest goes
    std::vector<std::jthread> m_workers;
};

} // namespace

bool valuesFileOffered(const GraphResult& graph) {
    return !graph.stopped && graph.gridSize > 0;
}

int writeValuesCsv(const GraphResult& graph, const CsvFormat& format, const CsvOutput& output,
                   GraphProgress* progress, unsigned threads) {
    std::string header(kCsvByteOrderMark);
    header += 'n';
    header += format.fieldSeparator;
    header += "Наращенная сумма\r\n";
    if (const int error = output(header.data(), header.size()))
        return error;
    if (!valuesFileOffered(graph))
        return 0;
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    threads = std::min(threads, kMostThreads);

    const PeriodGrid grid{graph.n, graph.s};
    const CountIndexCurve curve = graphParametersOf(graph.params).terms.curve();
    PieceRing ring(grid, curve, format, output, graph.gridSize, threads);
    return ring.run(progress);
}
