#include "window/exports/values_csv.h"

#include "core/number_to_text.h"
#include "graph/period_grid.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Rows a thread formats at a time: about 400 KB of text, so that even many threads, each with
// one piece being formatted and one being written, hold a few megabytes.
constexpr std::uint64_t kRowsPerPiece = 16384;
constexpr unsigned kMostThreads = 8;
// values evaluated back to back
constexpr std::size_t kBlock = 256;

// One piece: `rows` rows from the grid value `first`, formatted into `text`.
struct Piece {
    float first = 0.0f;
    std::uint64_t rows = 0;
    std::vector<char> text;
};

void formatPiece(Piece& piece, const PeriodGrid& grid, const CountIndexCurve& curve,
                 const CsvFormat& format) {
    const std::size_t rowRoom = 2 * (kNumberTextRoom + format.decimalSeparator.size()) + 3;
    piece.text.resize(std::size_t(piece.rows) * rowRoom);
    char* out = piece.text.data();
    float periods[kBlock];
    float values[kBlock];
    std::optional<float> k = piece.first;
    std::uint64_t left = piece.rows;
    while (left > 0 && k) {
        std::size_t count = 0;
        while (count < kBlock && count < left && k) {
            periods[count++] = *k;
            k = grid.next(*k);
        }
        curve.values(periods, values, count);
        for (std::size_t j = 0; j < count; ++j) {
            out = writeNumberText(out, periods[j], format.decimalSeparator);
            *out++ = format.fieldSeparator;
            out = writeNumberText(out, values[j], format.decimalSeparator);
            *out++ = '\r';
            *out++ = '\n';
        }
        left -= count;
    }
    piece.text.resize(std::size_t(out - piece.text.data()));
}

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
    const std::uint64_t total = graph.gridSize;
    // Two sets of pieces: the threads format one while the caller's thread writes the other.
    std::vector<Piece> sets[2] = {std::vector<Piece>(threads), std::vector<Piece>(threads)};
    float next = 0.0f;
    std::uint64_t planned = 0, written = 0;
    // the pieces of the next round, each starting where the one before ends
    const auto plan = [&](std::vector<Piece>& pieces) {
        for (Piece& piece : pieces) {
            piece.rows = std::min(kRowsPerPiece, total - planned);
            piece.first = next;
            piece.text.clear();
            if (piece.rows > 0) {
                std::uint64_t taken = 0;
                next = grid.advance(next, piece.rows, taken);
                planned += piece.rows;
            }
        }
    };
    const auto writeOut = [&](const std::vector<Piece>& pieces) {
        for (const Piece& piece : pieces) {
            if (piece.rows == 0)
                continue;
            if (const int error = output(piece.text.data(), piece.text.size()))
                return error;
            written += piece.rows;
        }
        if (progress)
            progress->advanced(written, total);
        return 0;
    };

    int error = 0;
    bool previous = false; // the other set holds formatted pieces not yet written
    for (int round = 0; error == 0; round ^= 1) {
        if (progress && progress->stopRequested()) {
            error = ECANCELED;
            break;
        }
        std::vector<Piece>& pieces = sets[round];
        plan(pieces);
        if (pieces.front().rows == 0) {
            if (previous)
                error = writeOut(sets[round ^ 1]);
            break;
        }
        {
            std::vector<std::jthread> workers;
            for (Piece& piece : pieces)
                if (piece.rows > 0)
                    workers.emplace_back([&piece, &grid, &curve, &format] {
                        formatPiece(piece, grid, curve, format);
                    });
            if (previous)
                error = writeOut(sets[round ^ 1]);
        }
        previous = true;
        if (error == 0 && planned >= total) {
            error = writeOut(pieces);
            break;
        }
    }
    return error;
}
