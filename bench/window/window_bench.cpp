// Pressing Generate until the shown window has painted the memo and the preview with the
// result, for a long Latin and a long Chinese text at an em of 200 pixels; and the time from
// nothing to the first painted window with the splash's wait left out, both inside one process and
// as a whole program start.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <cstdio>
#include <cstring>
#include <memory>

#include "generation/paths/outline_source.h"
#include "generation/paths/text_paths.h"
#include "generation/program/engraving_run.h"
#include "window/application.h"
#include "window/main_window.h"
#include "window/program_file.h"

namespace scrivafresa {
namespace {

char* gProgram = nullptr;

WindowServices WithoutWaiting() {
    WindowServices services = DesktopServices();
    services.holdSplash = [](std::chrono::milliseconds) {};
    return services;
}

// Counts the paints of one widget.
class PaintWatch : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
    bool painted = false;
};

// Runs `press` and returns once the memo and the preview have painted its result. The run goes
// on away from the window's thread; its result is shown from the event loop, and painted after.
template <typename Press>
void UntilPainted(TForm1& form, Press press) {
    PaintWatch preview;
    PaintWatch memo;
    bool shown = false;
    const QMetaObject::Connection watch = QObject::connect(&form, &TForm1::RunFinished, [&] {
        shown = true;
        preview.painted = memo.painted = false;
    });
    form.Testo->installEventFilter(&preview);
    form.Memo1->viewport()->installEventFilter(&memo);
    press();
    while (!shown || !preview.painted || !memo.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    form.Testo->removeEventFilter(&preview);
    form.Memo1->viewport()->removeEventFilter(&memo);
    QObject::disconnect(watch);
}

void ClickUntilPainted(TForm1& form) {
    UntilPainted(form, [&form] { form.Generate->click(); });
}

void GenerateClick(benchmark::State& state, const QString& family, const QString& text,
                   bool fitToWindow = false) {
    WindowServices services = WithoutWaiting();
    QFont font(family);
    font.setPixelSize(200);
    services.chooseFont = [font](QWidget*, const FontChoice&) {
        return std::optional<FontChoice>(font);
    };
    TForm1 form(services);
    form.Font->click();
    form.TestoDaScrivere->setText(text);
    if (form.TestoDaScrivere->text() != text) {
        state.SkipWithError("the text does not fit the edit");
        return;
    }
    form.Testo->SetFitToWindow(fitToWindow);
    form.show();
    QCoreApplication::processEvents();
    for (auto _ : state) ClickUntilPainted(form);
    state.counters["program_lines"] = form.Memo1->blockCount() - 1;
    state.counters["em_px"] = -form.Testo->CanvasFont().Height;
    state.SetLabel(form.Dimensioni->text().toStdString());
}

// The first press in a fresh window, whose outline source has not opened a face yet.
void BM_GenerateClick_Chinese85_FirstInWindow(benchmark::State& state) {
    WindowServices services = WithoutWaiting();
    QFont font(QStringLiteral("AR PL UMing CN"));
    font.setPixelSize(200);
    services.chooseFont = [font](QWidget*, const FontChoice&) {
        return std::optional<FontChoice>(font);
    };
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<TForm1>(services);
        form->Font->click();
        form->TestoDaScrivere->setText(QStringLiteral("雕刻文字").repeated(22).left(85));
        form->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        ClickUntilPainted(*form);
        state.PauseTiming();
        form.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_GenerateClick_Latin255(benchmark::State& state) {
    const QString pangram = QStringLiteral("Sphinx of black quartz, judge my vow. ");
    GenerateClick(state, QStringLiteral("DejaVu Sans"), pangram.repeated(7).left(255));
}
BENCHMARK(BM_GenerateClick_Latin255)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GenerateClick_Chinese85(benchmark::State& state) {
    GenerateClick(state, QStringLiteral("AR PL UMing CN"),
                  QStringLiteral("雕刻文字").repeated(22).left(85));
}
BENCHMARK(BM_GenerateClick_Chinese85)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole toolpath zoomed to fit, every cut drawn at the cutter's width.
void BM_GenerateClick_Chinese85_Fitted(benchmark::State& state) {
    GenerateClick(state, QStringLiteral("AR PL UMing CN"),
                  QStringLiteral("雕刻文字").repeated(22).left(85), true);
}
BENCHMARK(BM_GenerateClick_Chinese85_Fitted)->Unit(benchmark::kMillisecond)->UseRealTime();

// V-carve with a 90° bit, chosen as the 加工 menu chooses it, zoomed to fit with the cone's
// widths: the press of Generate until the window has painted. `fresh` starts every press in a
// new window, whose layout has computed no glyph yet, as the first press for new glyphs.
void VCarveUntilPainted(benchmark::State& state, bool fresh) {
    auto makeForm = [] {
        WindowServices services = WithoutWaiting();
        QFont font(QStringLiteral("AR PL UMing CN"));
        font.setPixelSize(200);
        services.chooseFont = [font](QWidget*, const FontChoice&) {
            return std::optional<FontChoice>(font);
        };
        auto form = std::make_unique<TForm1>(services);
        form->Font->click();
        form->TestoDaScrivere->setText(QStringLiteral("雕刻文字").repeated(22).left(85));
        RunChoices choices;
        choices.strategy.strategy = Strategy::VCarve;
        form->SetChoices(choices);
        form->SetPreviewFitToWindow(true);
        form->show();
        QCoreApplication::processEvents();
        return form;
    };
    std::unique_ptr<TForm1> form = makeForm();
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            form = makeForm();
            state.ResumeTiming();
        }
        ClickUntilPainted(*form);
    }
    state.counters["program_lines"] = form->Memo1->document()->blockCount();
    state.SetLabel(form->Dimensioni->text().toStdString());
}

// The command line's case in the window: 104 distinct CJK characters in the form's own font
// (Verdana at 36 points, the characters from the fallback face), V-carve, at 1:1. Compare with
// bench_cli's vcarve_104_distinct_cjk_verdana_48.
void BM_GenerateVCarve_Distinct104_Verdana48(benchmark::State& state) {
    TForm1 form(WithoutWaiting());
    form.TestoDaScrivere->setText(QStringLiteral(
        "雕刻文字的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着"
        "去之过家学对可她里后小么心多天而能好都然没日于起还发成事只作当想看山水火木金土春夏"
        "风雨花草鸟鱼虫马牛羊猫狗龙虎象鹿熊兔鸡"));
    RunChoices choices;
    choices.strategy.strategy = Strategy::VCarve;
    form.SetChoices(choices);
    form.show();
    QCoreApplication::processEvents();
    for (auto _ : state) ClickUntilPainted(form);
    state.counters["program_lines"] = form.Memo1->document()->blockCount();
    state.counters["em_px"] = -form.Testo->CanvasFont().Height;
}
BENCHMARK(BM_GenerateVCarve_Distinct104_Verdana48)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GenerateVCarve_Chinese85_Fitted(benchmark::State& state) {
    VCarveUntilPainted(state, false);
}
BENCHMARK(BM_GenerateVCarve_Chinese85_Fitted)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GenerateVCarve_Chinese85_Fitted_NewGlyphs(benchmark::State& state) {
    VCarveUntilPainted(state, true);
}
BENCHMARK(BM_GenerateVCarve_Chinese85_Fitted_NewGlyphs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_GenerateClick_Chinese85_FirstInWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// Creates the window, shows it and returns once its last control has been painted.
std::unique_ptr<TForm1> ShowUntilPainted() {
    auto form = std::make_unique<TForm1>(WithoutWaiting());
    PaintWatch watch;
    form->Testo->installEventFilter(&watch);
    form->show();
    while (!watch.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    form->Testo->removeEventFilter(&watch);
    return form;
}

void BM_StartupInProcess(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<TForm1> form = ShowUntilPainted();
        state.PauseTiming();
        form.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupInProcess)->Unit(benchmark::kMillisecond);

// The whole program start: loading Qt, the application object, fonts, the window, its first
// paint, as a fresh process each time.
void BM_StartupWholeProcess(benchmark::State& state) {
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            // Qt's notes about the offscreen platform would flood the report.
            if (FILE* quiet = std::freopen("/dev/null", "w", stderr)) (void)quiet;
            execl(gProgram, gProgram, "--show-once", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the start-up child failed");
            break;
        }
    }
}
BENCHMARK(BM_StartupWholeProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
}  // namespace scrivafresa

int main(int argc, char** argv) {
    scrivafresa::gProgram = argv[0];
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 2 && std::strcmp(argv[1], "--show-once") == 0) {
        QApplication application(argc, argv);
        scrivafresa::PrepareApplication(application);
        scrivafresa::ShowUntilPainted();
        return 0;
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    scrivafresa::PrepareApplication(application);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
