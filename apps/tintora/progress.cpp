/*
 * Draws a one-line text bar by returning to the line start with a carriage return. Update redraws
 * only on a terminal, only after the quiet time, and only when the whole percentage changes. It
 * holds a mutex so that worker threads can report. The destructor erases the line only if a bar
 * was drawn.
 */
#include "apps/tintora/progress.h"

#include <unistd.h>

#include "apps/tintora/printable.h"

namespace tintora_cli {

namespace {

constexpr int kBarWidth = 30;

}  // namespace

ProgressBar::ProgressBar(const std::string& text, std::FILE* stream, std::chrono::milliseconds quietTime)
    : label(Printable(text)), out(stream), quiet(quietTime), terminal(isatty(fileno(stream)) != 0) {}

ProgressBar::~ProgressBar() {
    if (!drawn) return;
    std::fprintf(out, "\r\033[K");
    std::fflush(out);
}

void ProgressBar::Update(int done, int total) {
    if (!terminal || total <= 0) return;
    std::lock_guard lock(drawing);
    if (std::chrono::steady_clock::now() - start < quiet) return;
    // The 100LL keeps 100 * done from overflowing int. For 3 of 8 done this gives 37, and 30 * 37
    // / 100 fills 11 of the 30 cells.
    const int percent = int(100LL * done / total);
    if (percent == shownPercent) return;
    shownPercent = percent;
    const int filled = kBarWidth * percent / 100;
    std::fprintf(out, "\r%s [%s%s] %3d%%", label.c_str(), std::string(std::size_t(filled), '#').c_str(),
                 std::string(std::size_t(kBarWidth - filled), ' ').c_str(), percent);
    std::fflush(out);
    drawn = true;
}

}  // namespace tintora_cli
