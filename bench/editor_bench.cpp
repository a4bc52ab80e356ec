// The editor control's whole text, and start-up until the window is shown, each against a floor measured in
// the same run.
#include "BenchEditor.h"
#include "BenchMain.h"
#include "app/MenuTree.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

QString generatedText(qsizetype bytes) {
    const QString line =
        QStringLiteral("The quick brown fox jumps over the lazy dog, again and again; 0123456789.\n");
    QString text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes)
        text += line;
    return text;
}

constexpr qsizetype k50MB = 50 * 1024 * 1024;

void BM_Text_zendry_50MB(benchmark::State& state) {
    benchsupport::EditorControl control;
    control.box.setText(generatedText(k50MB));
    for (auto _ : state)
        benchmark::DoNotOptimize(control.box.Text());
}

void BM_Text_floor_50MB(benchmark::State& state) {
    QTextDocument document;
    document.setPlainText(generatedText(k50MB));
    for (auto _ : state)
        benchmark::DoNotOptimize(document.toRawText());
}

// A window started over and over, each time until it is shown and its events are handled; prepare runs
// before each start and returns false when it cannot. Neither it nor closing the window is timed.
template <typename Start>
void timeStarts(benchmark::State& state, Start start, const std::function<bool()>& prepare = nullptr) {
    for (auto _ : state) {
        if (prepare) {
            state.PauseTiming();
            if (!prepare()) {
                state.SkipWithError("cannot prepare the start");
                break;
            }
            state.ResumeTiming();
        }
        auto window = start();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window->isVisible());
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// The editor started in a private config folder; prepare readies the folder before each start.
template <typename Prepare> void startEditor(benchmark::State& state, Prepare prepare) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QString folder = config.path() + QStringLiteral("/Tamrel");
    timeStarts(
        state, [] { return benchsupport::loadedEditor(); }, [&] { return prepare(folder); });
}

// First run each time: the settings file is removed before every start.
void BM_Startup_zendry(benchmark::State& state) {
    startEditor(state, [](const QString& folder) { return QDir(folder).removeRecursively(); });
}

// A file with every setting, written anew before every start and each time at another size, so that no parse
// of an earlier start can serve.
void BM_Startup_zendry_settings(benchmark::State& state) {
    const QByteArray settings =
        "[Window%20Position]\nLeft=1500\nTop=2250\nHeight=4500\nWidth=6000\n\n"
        "[OpenDir]\nstart=/home/ana/Documents\n\n"
        "[Font]\nFontName=DejaVu Sans\nFontSize=10.5\nFontBold=True\nFontItalic=False\n"
        "FontUnderline=False\nFontStrikethru=False\n\n"
        "[MRU]\nOne=/home/ana/Documents/notes.txt\nTwo=/home/ana/Documents/letter.rtf\n"
        "Three=Error\nFour=Error\nFive=Error\nSix=Error\n\n"
        "[Menus]\nVisible=isvisible\n";
    int start = 0;
    startEditor(state, [&](const QString& folder) {
        QFile file(folder + QStringLiteral("/Zendry.conf"));
        return QDir().mkpath(folder) && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(settings + QByteArray(++start % 2, '\n')) > 0;
    });
}

// A bare window with a QTextEdit and the menus that addMenus puts on its bar, shown and painted.
template <typename AddMenus> void startBareWindow(benchmark::State& state, AddMenus addMenus) {
    timeStarts(state, [&] {
        auto window = std::make_unique<QMainWindow>();
        addMenus(*window);
        window->setCentralWidget(new QTextEdit(window.get()));
        window->show();
        return window;
    });
}

void BM_Startup_floor(benchmark::State& state) {
    startBareWindow(state, [](QMainWindow& window) {
        for (const char* title : {"&File", "&Edit"})
            window.menuBar()->addMenu(QLatin1String(title))->addAction(QStringLiteral("Item"));
    });
}

// Not a row: the floor's window with the editor's menu tree instead of two one-item menus, and nothing else
// of the start-up. It shows how much of the start-up row the menu tree alone takes.
void BM_Startup_menuTreeOnly(benchmark::State& state) {
    startBareWindow(state, [](QMainWindow& window) { app::buildMenuTree(window); });
}

} // namespace

BENCHMARK(BM_Text_zendry_50MB)->Name("BM_Text/zendry/50MB")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Text_floor_50MB)->Name("BM_Text/floor/50MB")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Startup_zendry)->Name("BM_Startup/zendry")->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_Startup_zendry_settings)
    ->Name("BM_Startup/zendry_settings")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(500);
BENCHMARK(BM_Startup_floor)->Name("BM_Startup/floor")->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_Startup_menuTreeOnly)
    ->Name("BM_Startup/menu_tree_only")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(500);

int main(int argc, char** argv) {
    return benchmain::run(argc, argv);
}
