/*
 * Draws a progress bar on standard error and keeps ordinary output from running into it. After
 * each draw a KxEdOutputCapture holds back what is printed, and the next step or hideBar writes
 * that text out where the bar stood. A run goes start, meterProgress, stop; a step outside a run
 * does nothing. Through g_barShown one meter takes the line from another, and kxedHideProgressBar
 * finds the bar to clear.
 */
#include "ed/KxEdProgressMeter.h"

#include <unistd.h>

#include <cstdio>

#include "ed/KxEdOutput.h"

namespace {
// The meter whose bar stands on the terminal; one at a time.
KxDbHostApplicationProgressMeter* g_barShown = nullptr;

int& progressMode() {
    static int mode = -1;  // -1: follow the terminal
    return mode;
}
bool drawing() {
    // The terminal test runs once and its result is stored, unless kxedSetProgressOutput has
    // already chosen.
    if (progressMode() < 0) progressMode() = isatty(STDERR_FILENO) ? 1 : 0;
    return progressMode() == 1;
}
}  // namespace

void kxedSetProgressOutput(bool enabled) {
    progressMode() = enabled ? 1 : 0;
}

void kxedHideProgressBar() {
    if (g_barShown) g_barShown->hideBar();
}

KxDbHostApplicationProgressMeter::KxDbHostApplicationProgressMeter() = default;
KxDbHostApplicationProgressMeter::~KxDbHostApplicationProgressMeter() {
    if (m_running) stop();
    hideBar();
}

void KxDbHostApplicationProgressMeter::passOnOutput() {
    if (!m_held) return;
    KxString text = m_held->text();
    // The capture must be gone before the text is written, or kxedWriteOutput would feed it
    // straight back into the capture; hence the copy above.
    m_held.reset();
    if (text.empty()) return;
    eraseBar();
    kxedWriteOutput(text);
    kxedEndOutputLine();
}

void KxDbHostApplicationProgressMeter::eraseBar() {
    if (!m_drawn) return;
    kxedFlushOutput();
    std::fputs("\r\033[K", stderr);  // clear the bar's line
    std::fflush(stderr);
    m_drawn = false;
}

void KxDbHostApplicationProgressMeter::hideBar() {
    passOnOutput();
    eraseBar();
    if (g_barShown == this) g_barShown = nullptr;
}

void KxDbHostApplicationProgressMeter::start(const wchar_t* displayString) {
    m_text = displayString ? displayString : L"";
    m_position = 0;
    m_drawnPercent = -1;
    m_running = true;
    draw(true);
}

void KxDbHostApplicationProgressMeter::stop() {
    if (!m_running) return;
    m_running = false;
    hideBar();
}

void KxDbHostApplicationProgressMeter::meterProgress() {
    if (!m_running) return;
    if (m_position < m_limit) ++m_position;
    draw(false);
}

void KxDbHostApplicationProgressMeter::setLimit(int max) {
    // A limit of zero or less becomes 1, and a position beyond a lowered limit is pulled back, so
    // the bar never passes 100 percent.
    m_limit = max > 0 ? max : 1;
    if (m_position > m_limit) m_position = m_limit;
}

void KxDbHostApplicationProgressMeter::draw(bool force) {
    if (!drawing()) return;
    if (g_barShown && g_barShown != this) g_barShown->hideBar();
    g_barShown = this;
    passOnOutput();  // what was written since the last step goes above the bar
    int percent = m_limit > 0 ? m_position * 100 / m_limit : 0;
    // Redraw only when the figure changes or the bar made way for output.
    if (force || !m_drawn || percent != m_drawnPercent) {
        m_drawnPercent = percent;
        drawBar(percent);
    }
    // passOnOutput has already released the previous capture, so this one takes over the output
    // until the next step.
    m_held = std::make_unique<KxEdOutputCapture>();
}

void KxDbHostApplicationProgressMeter::drawBar(int percent) {
    kxedEndOutputLine();  // the bar has a line of its own
    kxedFlushOutput();
    constexpr int kWidth = 30;
    // At 37 percent this gives 37 * 30 / 100 = 11 marks, followed by 19 dashes.
    int filled = percent * kWidth / 100;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kWidth - filled), '-');
    std::fprintf(stderr, "\r\033[K%s [%s] %3d%%", kxutWideToUtf8(m_text).c_str(), bar.c_str(), percent);
    std::fflush(stderr);
    m_drawn = true;
}

KxDbHostApplicationProgressMeter* kxedNewProgressMeter() {
    return new KxDbHostApplicationProgressMeter;
}

KxApProgressIndicatorHost::~KxApProgressIndicatorHost() = default;

KxApApp* KxApApp::theApp() {
    static KxApApp* app = new KxApApp;  // lives to process exit
    return app;
}

void KxApApp::setProgressIndicatorHost(KxApProgressIndicatorHost* host) {
    theApp()->m_indicatorHost = host;
}
