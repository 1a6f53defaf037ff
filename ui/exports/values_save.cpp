#include "ui/exports/values_save.h"

#include "ui/exports/atomic_file_write.h"

#include <cerrno>

ValuesSave saveValuesFile(const GraphResult& graph, const CsvFormat& format, const QString& path,
                          GraphProgress* progress, unsigned threads) {
    bool cancelled = false;
    const QString reason = writeFileAtomically(path, [&](FileOutput& out) {
        const int error = writeValuesCsv(
            graph, format,
            [&out](const char* data, std::size_t size) { return out.write(data, size); }, progress,
            threads);
        cancelled = error == ECANCELED;
        return error;
    });
    if (cancelled)
        return {true, QString()};
    return {false, reason};
}
