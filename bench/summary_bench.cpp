// Building every summary page of the full fixture, as a printout of All and of Warnings does
// (target: well under 1 ms for the lot), and the warnings analysis on its own. Last, the paint
// figure: the heaviest page painted as the summary window paints it (white, the page built
// from the database, its text drawn) onto a screen-sized image, 2000 times (target: p99 under
// 2 ms).

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../tests/fixtures/summary/full_fixture.h"
#include "summary/summary_pager.h"
#include "summary/ui/summary_render.h"
#include "summary/warnings.h"

namespace {

// The fixture and the pager are made before the timed loop, so an iteration covers choosing a
// section and building its pages, not loading the data.
void BM_EveryPageAdvanced(benchmark::State& state) {
    mt6::Database db = mt6::fixture::Advanced();
    mt6::SummaryPager pager(false);
    std::size_t pages = 0;
    for (auto _ : state) {
        pager.choose(mt6::SummaryCategory::All, db);
        auto all = mt6::PrintedPages(pager, db);
        pager.choose(mt6::SummaryCategory::Warnings, db);
        auto warnings = mt6::PrintedPages(pager, db);
        // Every iteration overwrites this, so the counter shows one pass's pages, both sections
        // together, not a sum over iterations.
        pages = all.size() + warnings.size();
        benchmark::DoNotOptimize(all);
        benchmark::DoNotOptimize(warnings);
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_EveryPageAdvanced)->Unit(benchmark::kMicrosecond);

void BM_EveryPageBasic(benchmark::State& state) {
    mt6::Database db = mt6::fixture::Basic();
    // The flag has to suit the fixture: true for Basic, false for Advanced. findHeaviest derives
    // it from gen.mode instead.
    mt6::SummaryPager pager(true);
    for (auto _ : state) {
        pager.choose(mt6::SummaryCategory::All, db);
        auto all = mt6::PrintedPages(pager, db);
        pager.choose(mt6::SummaryCategory::Warnings, db);
        auto warnings = mt6::PrintedPages(pager, db);
        benchmark::DoNotOptimize(all);
        benchmark::DoNotOptimize(warnings);
    }
}
BENCHMARK(BM_EveryPageBasic)->Unit(benchmark::kMicrosecond);

void BM_WarningsList(benchmark::State& state) {
    const mt6::Database db = mt6::fixture::Advanced();
    for (auto _ : state) benchmark::DoNotOptimize(mt6::WarningsList(db));
}
BENCHMARK(BM_WarningsList)->Unit(benchmark::kMicrosecond);

// The page with the most text of both fixtures, as a pager standing on it.
struct Heaviest {
    mt6::Database db;
    // The flag here is only a starting value; findHeaviest replaces the whole pager along with db,
    // and the two must stay a pair because draw reads the database.
    mt6::SummaryPager pager{false};
    std::size_t chars = 0;
};

std::size_t charsOf(const mt6::SummaryPage& page) {
    std::size_t n = 0;
    for (const auto& r : page.runs) n += r.text.size();
    return n;
}

// Tries each page of each section and keeps the one with most text. best carries over between
// calls, so a second fixture competes with the first; on a tie the earlier page stays.
void findHeaviest(Heaviest& best, const mt6::Database& fixture, const mt6::PageMetrics& metrics) {
    const bool basic = fixture.gen.mode != 0;
    for (mt6::SummaryCategory c : mt6::AllSections(basic)) {
        // There is no page count to loop to. With three pages, passes 0, 1 and 2 take 0, 1 and 2
        // steps forward, and the last ends the loop because nextEnabled() is false.
        for (int page = 0;; ++page) {
            // A fresh copy and pager for every page, so nothing done while reaching one page
            // carries into the next.
            mt6::Database db = fixture;
            mt6::SummaryPager pager(basic);
            pager.setMetrics(metrics);
            pager.choose(c, db);
            for (int i = 0; i < page && pager.nextEnabled(); ++i) pager.CmNextPage(db);
            // The pager ran out of pages before the one asked for; measuring now would count an
            // earlier page again.
            if (pager.page() != page) break;
            const std::size_t chars = charsOf(pager.draw(db).page);
            if (chars > best.chars) {
                best.db = db;
                best.pager = pager;
                best.chars = chars;
            }
            if (!pager.nextEnabled()) break;
        }
    }
}

void paintFigure() {
    const mt6::SummaryLayout layout = mt6::MakeSummaryLayout(96, 96, mt6::SummaryWindowWidth(1280) - 20);
    Heaviest best;
    findHeaviest(best, mt6::fixture::Advanced(), layout.metrics());
    findHeaviest(best, mt6::fixture::Basic(), layout.metrics());
    QImage image(1280, 900, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    for (int i = 0; i < 2000; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        mt6::PaintSummaryPage(painter, best.pager.draw(best.db).page, layout);
        // Ends the painting before the clock is read, so whatever the painter still has to finish
        // is in the sample.
        painter.end();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    // The figures are read by position: of 2000 sorted samples, the median is index 1000 and p99
    // index 1980, with 19 slower ones above it.
    std::sort(ms.begin(), ms.end());
    std::printf("heaviest page: category %d page %d, %zu characters in %zu runs\n", int(best.pager.shown()),
                best.pager.page() + 1, best.chars, best.pager.current().page.runs.size());
    std::printf("paint: median %.3f ms, p99 %.3f ms, max %.3f ms\n", ms[ms.size() / 2],
                ms[ms.size() * 99 / 100], ms.back());
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QGuiApplication, which picks its platform when constructed. A value
    // already set by the user is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Not a registered benchmark, so it runs whatever benchmark filter is given.
    paintFigure();
    return 0;
}
