/*
 * Runs the batch cleaner in one of two roles. As a worker it hands a single input to
 * kxcadCleanWorker and returns its status. Otherwise it collects the items, lets workers clean
 * them while a progress bar advances, builds one JSON report from the results, then prints
 * failures, writes the report files and ends with a summary line. Usage errors return 2 before any
 * worker starts; a failed drawing or report file gives 1, but the remaining output still follows.
 */
#include "CleanCommand.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "../KxCadStartup.h"
#include "../KxCadTexts.h"
#include "CleanInputs.h"
#include "CleanReport.h"
#include "CleanRunner.h"
#include "CleanWorker.h"

namespace {
constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2;

// The language of the shell's messages: KXCAD_LANG, else English. The workers and the report
// always speak English.
void chooseLanguage() {
    // The message is dropped on purpose: a language without texts falls back to English rather
    // than stopping the batch.
    std::string noTexts;
    if (!kxcadChooseLanguage(KxCadOptions(), noTexts)) kxrxSetLanguage(L"en");
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "kxcad: %s\n%s\n", message.c_str(), kxcadText(kCadCleanTryHelp).c_str());
    return kExitUsage;
}

// A bar over the files on standard error, drawn only on a terminal and erased when done.
class FileProgress {
  public:
    // The test for total > 0 also keeps step() from dividing by zero.
    explicit FileProgress(size_t total) : m_total(total), m_on(isatty(STDERR_FILENO) != 0 && total > 0) {}
    void step(const std::string& name) {
        if (!m_on) return;
        ++m_done;
        const int width = 30;
        // Multiplies before dividing, as these are integers: file 1 of 4 gives 30 * 1 / 4 = 7
        // marks, where 1 / 4 first would give 0 until the end.
        int filled = static_cast<int>(width * m_done / m_total);
        // Long names keep their tail, which holds the file name: three dots plus the last 37 bytes
        // make 40.
        std::string shown = name.size() > 40 ? "..." + name.substr(name.size() - 37) : name;
        // Returns to the line start and clears it before drawing, so a shorter name leaves no
        // remains of a longer one; no newline is written.
        std::fprintf(stderr, "\r\033[K[%-*s] %zu/%zu %s", width, std::string(filled, '=').c_str(), m_done,
                     m_total, shown.c_str());
        std::fflush(stderr);
    }
    void finish() {
        if (m_on) std::fputs("\r\033[K", stderr);
    }

  private:
    size_t m_total, m_done = 0;
    bool m_on;
};

std::string mib(long long bytes) {
    char text[32];
    // Decimal megabytes: 2500000 bytes show as 2.5 MB.
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}
}  // namespace

int kxcadCleanMain(int argc, char** argv) {
    KxCadCleanOptions o;
    std::string error;
    if (!o.workerInput) chooseLanguage();
    if (!kxcadParseCleanOptions(argc, argv, o, error)) return usageError(error);
    if (o.help) {
        std::fputs(kxcadCleanUsage().c_str(), stdout);
        return kExitOk;
    }
    if (o.workerInput) {
        if (!o.workerResult) return usageError(kxcadText(kCadCleanWorkerResult));
        return kxcadCleanWorker(o);
    }

    auto started = std::chrono::steady_clock::now();
    std::vector<KxCadCleanItem> items;
    if (!kxcadCollectCleanItems(o, items, error)) return usageError(error);
    // A path that is no folder yields an item even when it does not exist, so this means the
    // folders given held no DXF files.
    if (items.empty()) return usageError(kxcadText(kCadCleanNothingFound, o.inputs.front()));

    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one job.
    unsigned jobs = o.jobs ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    FileProgress progress(items.size());
    std::vector<KxCadCleanResult> results;
    kxcadRunCleanWorkers(items, o, jobs, results, [&](size_t i) { progress.step(items[i].input); });
    progress.finish();

    std::vector<nlohmann::json> drawings;
    // Items and results are paired by index, so neither list may be reordered or filtered in
    // between.
    for (size_t i = 0; i < items.size(); ++i)
        drawings.push_back(kxcadCleanDrawingReport(items[i], results[i]));
    // Taken before the report is built, so the report and the summary line show the same time,
    // without the writing of the report files.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    nlohmann::json report = kxcadCleanReport(o, drawings, seconds);

    int status = kExitOk;
    for (const nlohmann::json& d : drawings)
        if (d["status"] == "failed") {
            // For input a.dxf, the message "a.dxf: bad header" is printed as it stands, while "bad
            // header" becomes "a.dxf: bad header".
            std::string input = d["input"], message = d.value("message", std::string("failed"));
            // Messages of the reader already name the file.
            if (message.rfind(input, 0) == 0)
                std::fprintf(stderr, "kxcad: %s\n", message.c_str());
            else
                std::fprintf(stderr, "kxcad: %s: %s\n", input.c_str(), message.c_str());
            status = kExitFailed;
        }
    for (const std::string& path : o.reports)
        if (!kxcadWriteCleanReport(report, path, error)) {
            std::fprintf(stderr, "kxcad: %s\n", error.c_str());
            status = kExitFailed;
        }
    const nlohmann::json& s = report["summary"];
    // The arguments must match the message's format in number, order and type. The temporary
    // strings behind c_str() live until the call has returned.
    const KxString summary = kxutFormat(
        rcCoreMsg(kCadCleanSummaryLine).c_str(), o.dryRun ? rcCoreMsg(kCadCleanDryRun).c_str() : L"",
        s["files"].get<int>(), s["cleaned"].get<int>(), s["unchanged"].get<int>(), s["failed"].get<int>(),
        KxString::fromUtf8(mib(s["bytesBefore"])).c_str(), KxString::fromUtf8(mib(s["bytesAfter"])).c_str(),
        seconds);
    std::fputs(summary.toUtf8().c_str(), stdout);
    return status;
}
