// The cost of one draw: the default picture, and a range whose 100001 y ticks
// each draw a label, against a bare loop that draws the same label texts at
// the same places with the same font straight onto a QImage. The difference
// between the last two is the kit's own work: the range file, the user units,
// the tick marks, the label formatting, the placement and the cutting rule.

#include "drawgraph.h"
#include "failure.h"
#include "picture.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

float xdata[60] = { 0.0f, 5.0f, 10.0f, 15.0f, 20.0f, 25.0f, 30.0f, 35.0f, 40.0f, 45.0f, 50.0f };
float ydata[60] = { 1.0f, 3.5f, 2.0f, 6.0f, 4.5f, 8.0f, 7.0f, 9.5f, 5.0f, 3.0f, 9.0f };
const std::int32_t npoints = 11;

void writeranges(const char* ymax)
{
    std::ofstream out("ranges.txt", std::ios::binary | std::ios::trunc);
    out << "ranges\n50\n0\n" << ymax << "\n";
}

void drawrange(benchmark::State& state, const char* ymax)
{
    writeranges(ymax);
    kit::Picture& picture = kit::activePicture();
    picture.resize(500, 500);
    for (auto _ : state) {
        drawgraph(xdata, ydata, npoints);
        benchmark::DoNotOptimize(picture.image().constBits());
    }
}

void BM_DrawDefault(benchmark::State& state) { drawrange(state, "10"); }

void BM_Draw100001Ticks(benchmark::State& state) { drawrange(state, "100000"); }

struct Label {
    QString text;
    QPoint baseline;
};

// The 100001 y labels of the range 50, 0, 100000 as the placement rule puts
// them, worked out before the loop so that the loop draws and does nothing
// else.
std::vector<Label> ylabels()
{
    kit::Picture picture;
    picture.resize(500, 500);
    picture.setunits(-5.0f, -10000.0f, 55.0f, 110000.0f);
    const int ascent = QFontMetrics(picture.font()).ascent();
    const float labelx = static_cast<float>(-(static_cast<double>(0.06f) * 50.0));
    std::vector<Label> labels;
    labels.reserve(100001);
    for (int i = 0; i <= 100000; ++i) {
        const std::string text = i < 1000 ? std::to_string(i) : "***";
        const float px = static_cast<float>(picture.framex(labelx));
        const float py = static_cast<float>(picture.framey(static_cast<float>(i)));
        const float left
            = static_cast<float>(px - static_cast<double>(text.size()) * picture.cellwidth() / 2.0);
        const double top = static_cast<double>(py) + picture.cellheight() / 2.0;
        labels.push_back({ QString::fromStdString(text),
            QPoint(static_cast<int>(left), 499 - static_cast<int>(top) + ascent) });
    }
    return labels;
}

void BM_BareLabels(benchmark::State& state)
{
    const std::vector<Label> labels = ylabels();
    kit::Picture reference;
    reference.resize(500, 500);
    const QFont font = reference.font();
    QImage image(500, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (const Label& label : labels)
            painter.drawText(label.baseline, label.text);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

[[noreturn]] void stopbenchmark(viewerfile, std::string_view name, std::string_view what)
{
    std::fprintf(stderr, "%.*s: %.*s\n", int(name.size()), name.data(), int(what.size()), what.data());
    std::exit(1);
}

} // namespace

BENCHMARK(BM_DrawDefault)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw100001Ticks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLabels)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setfailurehandler(stopbenchmark);
    // The draw reads "ranges.txt" from the working directory; a folder of its
    // own keeps the caller's files out of it.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "drawgraph-bench";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
