#include "ed/KxEdProgressMeter.h"

#include <unistd.h>

#include <cstdio>

namespace {
int& progressMode() {
    static int mode = -1;  // -1: follow the terminal
    return mode;
}
bool drawing() {
    if (progressMode() < 0) progressMode() = isatty(STDERR_FILENO) ? 1 : 0;
    return progressMode() == 1;
}
}  // namespace

void kxedSetProgressOutput(bool enabled) {
    progressMode() = enabled ? 1 : 0;
}

KxDbHostApplicationProgressMeter::KxDbHostApplicationProgressMeter() = default;
KxDbHostApplicationProgressMeter::~KxDbHostApplicationProgressMeter() {
    if (m_running) stop();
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
    if (m_drawn && drawing()) {
        std::fputs("\r\033[K", stderr);  // clear the bar's line
        std::fflush(stderr);
    }
    m_drawn = false;
}

void KxDbHostApplicationProgressMeter::meterProgress() {
    if (!m_running) return;
    if (m_position < m_limit) ++m_position;
    draw(false);
}

void KxDbHostApplicationProgressMeter::setLimit(int max) {
    m_limit = max > 0 ? max : 1;
    if (m_position > m_limit) m_position = m_limit;
}

void KxDbHostApplicationProgressMeter::draw(bool force) {
    if (!drawing()) return;
    int percent = m_limit > 0 ? m_position * 100 / m_limit : 0;
    if (!force && percent == m_drawnPercent) return;  // redraw only when the figure changes
    m_drawnPercent = percent;
    constexpr int kWidth = 30;
    int filled = percent * kWidth / 100;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kWidth - filled), '-');
    std::fprintf(stderr, "\r%s [%s] %3d%%", kxutWideToUtf8(m_text).c_str(), bar.c_str(), percent);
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
