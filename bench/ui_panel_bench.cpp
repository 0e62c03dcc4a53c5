// The listening panel's custom-painted controls at the sizes the panel gives
// them, each a child of a shown window of the panel's size: the CPU time of
// the whole process to make one and paint it the first time (what the
// start-up pays for it), and to paint it again in what the user sees while
// playing: a chord held with the keyboard focus, drawbars pulled out, the
// curve with the pointer over it and a run's key marked, the clip light lit.
// BM_CurveFollowsAnEdit is what each edit of a level costs the curve: new
// curves laid out and painted.
//
// On the offscreen platform (the default) the frame goes into an image; on
// xcb (bench/x11.sh) it is sent to the X server.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "OffscreenMain.h"
#include "ui/DrawbarBank.h"
#include "ui/EvennessCurve.h"
#include "ui/KeyboardStrip.h"
#include "ui/LevelLight.h"

namespace {

using namespace zr7;

constexpr int kPanelWidth = 496;
constexpr int kPanelHeight = 700;
constexpr int kPanelKeyWidth = 13;

// The window the controls are made in, shown once.
QWidget& Panel()
{
    static QWidget* panel = [] {
        auto* widget = new QWidget;
        widget->resize(kPanelWidth, kPanelHeight);
        widget->show();
        QCoreApplication::processEvents();
        return widget;
    }();
    return *panel;
}

EvennessCurve::Levels Ripple(double base, double depth, int period)
{
    EvennessCurve::Levels levels;
    for (int key = 0; key < kKeyCount; ++key)
        levels[static_cast<size_t>(key)] = base - depth * (key % period) - 0.05 * key;
    return levels;
}

// Each control as the panel makes it and shows it being played.
struct Strip {
    static std::unique_ptr<KeyboardStrip> Make()
    {
        auto strip = std::make_unique<KeyboardStrip>(&Panel(), kPanelKeyWidth);
        strip->setGeometry(8, 8, KeyboardStrip::KeysWidth(kPanelKeyWidth), 52);
        return strip;
    }
    static void Play(KeyboardStrip& strip)
    {
        strip.setFocus();
        strip.SetSounding((uint64_t{1} << 24) | (uint64_t{1} << 28) | (uint64_t{1} << 31) | (uint64_t{1} << 36));
    }
};

struct Bank {
    static std::unique_ptr<DrawbarBank> Make()
    {
        auto bank = std::make_unique<DrawbarBank>(&Panel());
        bank->setGeometry(8, 68, 230, 140);
        bank->SetLawText(QString::fromUtf8("−3 dB a step"));
        return bank;
    }
    static void Play(DrawbarBank& bank) { bank.SetPositions({8, 8, 8, 6, 4, 3, 2, 1, 0}); }
};

struct Curve {
    static std::unique_ptr<EvennessCurve> Make()
    {
        auto curve = std::make_unique<EvennessCurve>(&Panel());
        curve->setGeometry(8, 216, 480, 230);
        curve->SetCurves(Ripple(-20, 1.2, 5), QStringLiteral("A 1955"), Ripple(-21, 0.4, 3), QStringLiteral("B 1972"));
        return curve;
    }
    static void Play(EvennessCurve& curve)
    {
        curve.SetRunKey(30);
        QMouseEvent move(QEvent::MouseMove, QPointF(curve.KeyX(24), 100), curve.mapToGlobal(QPointF(curve.KeyX(24), 100)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&curve, &move);
    }
};

struct Light {
    static std::unique_ptr<LevelLight> Make()
    {
        auto light = std::make_unique<LevelLight>(&Panel());
        light->setGeometry(460, 460, 12, 12);
        return light;
    }
    static void Play(LevelLight& light) { light.Flash(); }
};

// Making the control, showing it and its first paint.
template <typename Control>
void BM_Create(benchmark::State& state)
{
    Panel();
    for (auto _ : state) {
        auto widget = Control::Make();
        widget->show();
        widget->repaint();
        benchmark::DoNotOptimize(widget.get());
    }
}

// Painting it again, in its state while the user plays.
template <typename Control>
void BM_Paint(benchmark::State& state)
{
    auto widget = Control::Make();
    widget->show();
    Control::Play(*widget);
    widget->repaint();
    for (auto _ : state)
        widget->repaint();
}

void BM_CurveFollowsAnEdit(benchmark::State& state)
{
    auto curve = Curve::Make();
    curve->show();
    const EvennessCurve::Levels b = Ripple(-21, 0.4, 3);
    EvennessCurve::Levels a = Ripple(-20, 1.2, 5);
    curve->repaint();
    int step = 0;
    for (auto _ : state) {
        a[30] = -20 - 0.1 * (++step % 50);
        curve->SetCurves(a, QStringLiteral("A 1955"), b, QStringLiteral("B 1972"));
        curve->repaint();
    }
}

void Microseconds(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
}

BENCHMARK(BM_Create<Strip>)->Name("BM_CreateKeyboardStrip")->Apply(Microseconds);
BENCHMARK(BM_Create<Bank>)->Name("BM_CreateDrawbarBank")->Apply(Microseconds);
BENCHMARK(BM_Create<Curve>)->Name("BM_CreateEvennessCurve")->Apply(Microseconds);
BENCHMARK(BM_Create<Light>)->Name("BM_CreateLevelLight")->Apply(Microseconds);
BENCHMARK(BM_Paint<Strip>)->Name("BM_PaintKeyboardStrip")->Apply(Microseconds);
BENCHMARK(BM_Paint<Bank>)->Name("BM_PaintDrawbarBank")->Apply(Microseconds);
BENCHMARK(BM_Paint<Curve>)->Name("BM_PaintEvennessCurve")->Apply(Microseconds);
BENCHMARK(BM_Paint<Light>)->Name("BM_PaintLevelLight")->Apply(Microseconds);
BENCHMARK(BM_CurveFollowsAnEdit)->Apply(Microseconds);

}  // namespace

int main(int argc, char** argv)
{
    return zr7::bench::RunOffscreen<QApplication>(argc, argv);
}
