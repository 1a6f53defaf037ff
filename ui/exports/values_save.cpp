/*
 * Writes a graph's values as CSV under a progress dialog and lets code outside that dialog stop
 * the save. run() joins the dialog's progress with its own stop flag and passes both to
 * saveValuesFile(), where the CSV writer asks for them. stop() only sets the flag and stores what
 * is to follow; run() calls that once the save has ended.
 */
#include "ui/exports/values_save.h"

#include "ui/exports/atomic_file_write.h"
#include "ui/graph/progress_dialog.h"

#include <cerrno>
#include <utility>

ValuesSave saveValuesFile(const GraphResult& graph, const CsvFormat& format, const QString& path,
                          GraphProgress* progress, unsigned threads) {
    bool cancelled = false;
    const QString reason = writeFileAtomically(path, [&](FileOutput& out) {
        const int error = writeValuesCsv(
            graph, format,
            [&out](const char* data, std::size_t size) { return out.write(data, size); }, progress,
            threads);
        // Noted here because writeFileAtomically() returns only a text, which can't tell a cancel
        // from a failure. The code is still returned, so that the write is given up.
        cancelled = error == ECANCELED;
        return error;
    });
    if (cancelled)
        return {true, QString()};
    return {false, reason};
}

namespace {

// The dialog's progress, with the stop that a close or a signal asks for besides «Отмена».
class StoppableProgress : public GraphProgress {
public:
    StoppableProgress(GraphProgress& dialog, const std::atomic<bool>& stop)
        : m_dialog(dialog), m_stop(stop) {}
    bool stopRequested() override {
        // Relaxed order is enough: the flag carries no other data with it.
        return m_stop.load(std::memory_order_relaxed) || m_dialog.stopRequested();
    }
    void advanced(std::uint64_t done, std::uint64_t total) override {
        m_dialog.advanced(done, total);
    }

private:
    GraphProgress& m_dialog;
    const std::atomic<bool>& m_stop;
};

} // namespace

ValuesSave ValuesExport::run(QWidget* dialogParent, const char* label, const GraphResult& graph,
                             const CsvFormat& format, const QString& path) {
    ValuesSave save;
    m_running = true;
    // Cleared before the work starts, or a stop meant for an earlier save would end this one.
    m_stop = false;
    runWithProgress(dialogParent, label, [&](GraphProgress& dialog) {
        StoppableProgress progress(dialog, m_stop);
        save = saveValuesFile(graph, format, path, &progress);
    });
    m_running = false;
    // Emptied before it is called, so it runs once, and running() is already false by then. It
    // runs however the save ended.
    if (m_then)
        std::exchange(m_then, nullptr)();
    return save;
}

void ValuesExport::stop(std::function<void()> then) {
    m_stop = true;
    m_then = std::move(then);
}

std::vector<CsvSaveForm> csvSaveForms(std::string_view decimalSeparator) {
    const auto form = [](const CsvFormat& csv) {
        const QString kind = csv.fieldSeparator == ';' && csv.decimalSeparator == ","
                                 ? QStringLiteral("; и десятичная запятая")
                             : csv.decimalSeparator == "."
                                 ? QStringLiteral(", и десятичная точка")
                                 : QStringLiteral("%1 и десятичный знак %2")
                                       .arg(QChar::fromLatin1(csv.fieldSeparator))
                                       .arg(QString::fromStdString(csv.decimalSeparator));
        return CsvSaveForm{{QStringLiteral("Таблицы CSV — ") + kind + QStringLiteral(" (*.csv)"),
                            QStringLiteral("csv")},
                           csv};
    };
    const CsvFormat own = csvFormatFor(decimalSeparator);
    // Whichever form the locale has, the other is its opposite: for "," the list is the ";" form,
    // then the one with the decimal point.
    const CsvFormat other = csvFormatFor(own.fieldSeparator == ';' ? "." : ",");
    return {form(own), form(other)};
}
