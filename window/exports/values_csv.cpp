#include "window/exports/values_csv.h"

#include "core/number_to_text.h"
#include "graph/period_grid.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/resource.h>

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
// returns the end of the text. The rows are all on the grid.
char* formatRows(char* out, float first, std::uint64_t rows, const PeriodGrid& grid,
                 const CountIndexCurve& curve, const CsvFormat& format) {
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
    }
    return out;
}

// The rows in pieces, formatted on worker threads into a ring of slots and handed to the
// caller's thread in order. A worker takes the next piece once its slot has been written out;
// the caller writes each piece once it is formatted.
class PieceRing {
public:
    PieceRing(const PeriodGrid& grid, const CountIndexCurve& curve, const CsvFormat& format,
              std::uint64_t total, unsigned threads)
        : m_grid(grid), m_curve(curve), m_format(format), m_total(total),
          m_pieces((total + kRowsPerPiece - 1) / kRowsPerPiece),
          m_room(std::size_t(kRowsPerPiece) *
                 (kNumberLineRoom + 2 * format.decimalSeparator.size())),
          m_slots(std::size_t(threads) * kSlotsPerThread) {
        for (Slot& slot : m_slots)
            slot.text = std::make_unique_for_overwrite<char[]>(m_room);
        for (unsigned t = 0; t < threads; ++t)
            m_workers.emplace_back([this] { work(); });
    }
    ~PieceRing() {
        {
            std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        m_slotFree.notify_all();
    }

    std::uint64_t pieces() const { return m_pieces; }
    std::uint64_t rowsBefore(std::uint64_t piece) const {
        return std::min(m_total, piece * kRowsPerPiece);
    }

    // Waits until piece `index` is formatted, hands its text to `output` and frees its slot.
    int writeOut(std::uint64_t index, const CsvOutput& output) {
        Slot& slot = m_slots[std::size_t(index % m_slots.size())];
        {
            std::unique_lock lock(m_mutex);
            m_pieceDone.wait(lock, [&] { return slot.piece == index && slot.done; });
        }
        const int error = output(slot.text.get(), slot.size);
        {
            std::lock_guard lock(m_mutex);
            slot.done = false;
            m_written = index + 1;
        }
        m_slotFree.notify_all();
        return error;
    }

private:
    struct Slot {
        std::unique_ptr<char[]> text;
        std::size_t size = 0;
        std::uint64_t piece = ~std::uint64_t(0);
        bool done = false;
    };

    void work() {
        // Below the thread that writes the pieces out, and below the file's own writer, so
        // that the disk never waits for a processor that formats: the formatting is what
        // waits.
        ::setpriority(PRIO_PROCESS, 0, ::getpriority(PRIO_PROCESS, 0) + 5);
        for (;;) {
            std::uint64_t index = 0;
            float first = 0.0f;
            {
                std::unique_lock lock(m_mutex);
                m_slotFree.wait(lock, [&] {
                    return m_ended || m_next >= m_pieces || m_next < m_written + m_slots.size();
                });
                if (m_ended || m_next >= m_pieces)
                    return;
                index = m_next++;
                first = m_nextFirst;
                std::uint64_t taken = 0;
                m_nextFirst = m_grid.advance(first, kRowsPerPiece, taken);
                m_slots[std::size_t(index % m_slots.size())].piece = index;
            }
            Slot& slot = m_slots[std::size_t(index % m_slots.size())];
            const std::uint64_t rows = std::min(kRowsPerPiece, m_total - index * kRowsPerPiece);
            const char* end = formatRows(slot.text.get(), first, rows, m_grid, m_curve, m_format);
            {
                std::lock_guard lock(m_mutex);
                slot.size = std::size_t(end - slot.text.get());
                slot.done = true;
            }
            m_pieceDone.notify_one();
        }
    }

    const PeriodGrid& m_grid;
    const CountIndexCurve& m_curve;
    const CsvFormat& m_format;
    const std::uint64_t m_total;
    const std::uint64_t m_pieces;
    const std::size_t m_room;
    std::vector<Slot> m_slots;

    std::mutex m_mutex;
    std::condition_variable m_slotFree;  // a slot written out, or the end
    std::condition_variable m_pieceDone; // a piece formatted
    std::uint64_t m_next = 0;            // the next piece to take
    float m_nextFirst = 0.0f;            // its first grid value
    std::uint64_t m_written = 0;         // pieces written out
    bool m_ended = false;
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
    PieceRing ring(grid, curve, format, graph.gridSize, threads);
    for (std::uint64_t piece = 0; piece < ring.pieces(); ++piece) {
        if (progress && progress->stopRequested())
            return ECANCELED;
        if (const int error = ring.writeOut(piece, output))
            return error;
        if (progress)
            progress->advanced(ring.rowsBefore(piece + 1), graph.gridSize);
    }
    return 0;
}
