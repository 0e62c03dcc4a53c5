// The evenness curve, shown offscreen at the size the Listen page gave it
// and at the panel's: its labels at every scale the fit can choose, the
// readout under the pointer, the run's key and the measured curve.
#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <tuple>

#include "graph/Colours.h"
#include "ui/EvennessCurve.h"
#include "OnScreen.h"
#include "UiTestApp.h"

namespace zr7 {
namespace {

using Levels = EvennessCurve::Levels;

constexpr double kSilent = -std::numeric_limits<double>::infinity();

// Levels rising from low at C2 to high at C7, with every fifth key silent.
Levels Ramp(double low, double high)
{
    Levels levels;
    for (int key = 0; key < kKeyCount; ++key)
        levels[static_cast<size_t>(key)] = key % 5 == 3 ? kSilent : low + (high - low) * key / (kKeyCount - 1);
    return levels;
}

Levels Flat(double level)
{
    Levels levels;
    levels.fill(level);
    return levels;
}

class EvennessCurveTest : public ::testing::Test {
protected:
    EvennessCurveTest()
    {
        curve_.resize(480, 230);
        curve_.show();
    }

    void MoveTo(int x, int y = 100)
    {
        const QPointF point(x, y);
        QMouseEvent move(QEvent::MouseMove, point, curve_.mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&curve_, &move);
    }
    QImage Picture() { return curve_.grab().toImage(); }

    QApplication& app_ = zr7test::UiTestApp();
    EvennessCurve curve_;
};

// No two labels round the plot cover each other, and all lie inside the
// widget, at the Listen page's size and the panel's, at every scale step the
// fit chooses (wide labels of deep levels included), with the legends and
// with the readout in their place.
TEST_F(EvennessCurveTest, LabelsNeverOverlapAtAnyScale)
{
    struct Range {
        double low;
        double high;
    };
    const Range ranges[] = {{-26, -20}, {-35, -22}, {-60, -25}, {-95, -20}, {-150, -10},
                            {-300, -10}, {-700, -10}, {-1500, -100}, {-2500, 0}, {-5, 3}, {-1005, -990}, {-30, -30}};
    std::set<double> steps;
    for (const QSize size : {QSize(343, 146), QSize(480, 230)}) {
        curve_.resize(size);
        for (const Range& range : ranges) {
            for (const bool hover : {false, true}) {
                SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) + ", " +
                             std::to_string(range.low) + " to " + std::to_string(range.high) +
                             (hover ? ", readout" : ", legends"));
                curve_.SetCurves(Ramp(range.low, range.high), QStringLiteral("A Recapped"),
                                 Flat((range.low + range.high) / 2), QStringLiteral("B Test Levels"));
                MoveTo(hover ? curve_.KeyX(37) : -10);
                ASSERT_EQ(curve_.HoverKey() >= 0, hover);
                steps.insert(curve_.ScaleStep());
                EXPECT_LE(curve_.ScaleBottom(), range.low);
                EXPECT_GE(curve_.ScaleTop(), range.high);

                const std::vector<EvennessCurve::Label> labels = curve_.Labels();
                for (size_t i = 0; i < labels.size(); ++i) {
                    EXPECT_TRUE(curve_.rect().contains(labels[i].Rect)) << labels[i].Text.toStdString();
                    for (size_t j = i + 1; j < labels.size(); ++j) {
                        EXPECT_FALSE(labels[i].Rect.intersects(labels[j].Rect))
                            << labels[i].Text.toStdString() << " and " << labels[j].Text.toStdString();
                    }
                }
            }
        }
    }
    EXPECT_EQ(steps, (std::set<double>{1, 2, 5, 10, 20, 50, 100, 200, 500}));
}

// The pointer over the curve names the nearest key with both sets' levels
// (a silent one as "silent") and the measured one's where there is one;
// beside the plot and after leaving it nothing is named and the legends are
// back.
TEST_F(EvennessCurveTest, ThePointerNamesTheKeyAndItsLevels)
{
    Levels b = Flat(-11.94);
    b[24] = kSilent;
    curve_.SetCurves(Flat(-12.34), QStringLiteral("A 1955"), b, QStringLiteral("B 1972"));

    struct Case {
        const char* name;
        int x;
        int key;
    };
    const int spacing = curve_.KeyX(25) - curve_.KeyX(24);
    const Case cases[] = {
        {"on C4", curve_.KeyX(24), 24},
        {"just short of halfway to C#4", curve_.KeyX(24) + spacing / 2 - 1, 24},
        {"past halfway to C#4", curve_.KeyX(24) + spacing / 2 + 1, 25},
        {"left of C2", curve_.KeyX(0) - 2, 0},
        {"right of C7", curve_.KeyX(60) + 2, 60},
        {"over the dB labels", 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoveTo(c.x);
        EXPECT_EQ(curve_.HoverKey(), c.key);
    }

    MoveTo(curve_.KeyX(24));
    EXPECT_EQ(curve_.Readout(), QString::fromUtf8("C4  A 1955 −12.3 dB  B 1972 silent"));
    MoveTo(curve_.KeyX(25));
    EXPECT_EQ(curve_.Readout(), QString::fromUtf8("C#4  A 1955 −12.3 dB  B 1972 −11.9 dB"));
    curve_.SetMeasuredCurve(Flat(-0.04), QStringLiteral("Recorded"));
    EXPECT_EQ(curve_.Readout(), QString::fromUtf8("C#4  A 1955 −12.3 dB  B 1972 −11.9 dB  Recorded 0.0 dB"));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&curve_, &leave);
    EXPECT_EQ(curve_.HoverKey(), -1);
    EXPECT_EQ(curve_.Readout(), QString());
    std::set<QString> texts;
    for (const EvennessCurve::Label& label : curve_.Labels())
        texts.insert(label.Text);
    EXPECT_EQ(texts.count(QStringLiteral("A 1955")) + texts.count(QStringLiteral("Recorded")), 2u);
}

// The key a run plays is marked down the plot, and only that key; -1 clears
// the mark.
TEST_F(EvennessCurveTest, MarksTheKeyARunPlays)
{
    curve_.SetCurves(Flat(-20), QStringLiteral("A 1955"), Flat(-20), QStringLiteral("B 1972"));
    const auto marked = [this](const QImage& picture, int key) {
        const int y = curve_.LevelY(-21.5);
        return QColor(picture.pixel(curve_.KeyX(key) + 1, y)) == kRunKeyMarker;
    };
    EXPECT_FALSE(marked(Picture(), 30));
    curve_.SetRunKey(30);
    QImage picture = Picture();
    EXPECT_TRUE(marked(picture, 30));
    EXPECT_FALSE(marked(picture, 29));
    EXPECT_FALSE(marked(picture, 31));
    curve_.SetRunKey(31);
    picture = Picture();
    EXPECT_FALSE(marked(picture, 30));
    EXPECT_TRUE(marked(picture, 31));
    curve_.SetRunKey(-1);
    EXPECT_FALSE(marked(Picture(), 31));
}

// The first paint of a scale draws its background straight, later ones copy
// it from a picture: both show the same pixels, at the first scale and at
// a new one.
TEST_F(EvennessCurveTest, TheFirstPaintOfAScaleShowsWhatTheNextShow)
{
    for (const auto& [name, low, high] : {std::tuple{"first scale", -30.0, -18.0}, std::tuple{"new scale", -62.0, -5.0}}) {
        SCOPED_TRACE(name);
        curve_.SetCurves(Ramp(low, high), QStringLiteral("A 1955"), Ramp(low - 2, high), QStringLiteral("B 1972"));
        const QImage first = Picture();
        const QImage second = Picture();
        const QImage third = Picture();
        EXPECT_EQ(first, second);
        EXPECT_EQ(second, third);
    }
}

// A measured curve is drawn in its own colour and the scale fits it; one
// without any level draws nothing and names no legend.
TEST_F(EvennessCurveTest, DrawsAMeasuredCurveWhereThereIsOne)
{
    curve_.SetCurves(Flat(-20), QStringLiteral("A 1955"), Flat(-21), QStringLiteral("B 1972"));
    const auto measuredPixels = [this] {
        const QImage picture = Picture();
        int count = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel(picture.pixel(x, y));
                count += std::abs(pixel.red() - kMeasuredCurve.red()) + std::abs(pixel.green() - kMeasuredCurve.green()) +
                             std::abs(pixel.blue() - kMeasuredCurve.blue()) <
                         40;
            }
        }
        return count;
    };
    curve_.SetMeasuredCurve(Flat(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("Recorded"));
    EXPECT_EQ(measuredPixels(), 0);
    EXPECT_DOUBLE_EQ(curve_.ScaleBottom(), -24);

    curve_.SetMeasuredCurve(Flat(-35), QStringLiteral("Recorded"));
    EXPECT_GT(measuredPixels(), 100);
    EXPECT_LE(curve_.ScaleBottom(), -35);
}

// The curve repaints only round what changed; whatever changed, the screen
// shows exactly what a whole repaint draws. Random edits as a drag makes
// them (one key's level a little up or down, at the ends too), keys going
// silent and sounding again, the pointer over a key whose level changes,
// the run's key, a measured curve, new legends and levels that change the
// scale.
TEST_F(EvennessCurveTest, RepaintsWhatChangedAndShowsTheWholePicture)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "reads the screen back on the offscreen platform";
    Levels a = Ramp(-30, -20);
    Levels b = Flat(-25);
    Levels measured = Flat(std::numeric_limits<double>::quiet_NaN());
    QString legendA = QStringLiteral("A 1955");
    curve_.SetCurves(a, legendA, b, QStringLiteral("B 1972"));
    ASSERT_TRUE(zr7test::ShowsWhole(curve_));
    zr7test::Repaints repaints(curve_);
    const qint64 whole = static_cast<qint64>(curve_.width()) * curve_.height();

    std::mt19937 random(11);
    const auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    const auto nudge = [&](Levels& levels, int key) {
        double& level = levels[static_cast<size_t>(key)];
        level = std::isfinite(level) ? std::clamp(level + (pick(2) ? 0.7 : -0.7) * (1 + pick(3)), -29.5, -20.5) : -25;
    };
    const auto someKey = [&] {
        const int choice = pick(6);
        return choice == 0 ? 0 : choice == 1 ? kKeyCount - 1 : pick(kKeyCount);
    };
    qint64 dragged = 0;
    int drags = 0;
    for (int step = 0; step < 300; ++step) {
        const int what = pick(10);
        SCOPED_TRACE("step " + std::to_string(step) + ", action " + std::to_string(what));
        switch (what) {
        case 0:
        case 1:
        case 2: {
            // A drag step: one level of A moves a little.
            repaints.Take();
            nudge(a, curve_.HoverKey() >= 0 && pick(3) == 0 ? curve_.HoverKey() : someKey());
            curve_.SetCurves(a, legendA, b, QStringLiteral("B 1972"));
            zr7test::OnScreen(curve_);
            dragged += repaints.Take();
            ++drags;
            break;
        }
        case 3:
            nudge(b, someKey());
            curve_.SetCurves(a, legendA, b, QStringLiteral("B 1972"));
            break;
        case 4: {
            // A key falls silent, or sounds again.
            const int k = someKey();
            double& level = a[static_cast<size_t>(k)];
            level = std::isfinite(level) ? kSilent : -24;
            curve_.SetCurves(a, legendA, b, QStringLiteral("B 1972"));
            break;
        }
        case 5:
            // Far out of the scale, and back.
            a[static_cast<size_t>(someKey())] = pick(2) ? -45 : -12;
            curve_.SetCurves(a, legendA, b, QStringLiteral("B 1972"));
            EXPECT_TRUE(zr7test::ShowsWhole(curve_));
            a = Ramp(-30, -20);
            curve_.SetCurves(a, legendA, b, QStringLiteral("B 1972"));
            break;
        case 6:
            if (pick(4) == 0) {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(&curve_, &leave);
            } else {
                MoveTo(curve_.KeyX(someKey()) + pick(5) - 2);
            }
            break;
        case 7:
            curve_.SetRunKey(pick(kKeyCount + 1) - 1);
            break;
        case 8:
            if (pick(3) == 0) {
                measured = Flat(std::numeric_limits<double>::quiet_NaN());
            } else {
                if (!std::isfinite(measured[0]))
                    measured = Flat(-26);
                nudge(measured, someKey());
            }
            curve_.SetMeasuredCurve(measured, QStringLiteral("Recorded"));
            break;
        case 9:
            legendA = pick(2) ? QStringLiteral("A 1955") : QStringLiteral("A Recapped");
            curve_.SetCurves(a, legendA, b, QStringLiteral("B 1972"));
            break;
        }
        ASSERT_TRUE(zr7test::ShowsWhole(curve_));
    }
    // A drag step repaints round the point it moves, not the curve.
    ASSERT_GT(drags, 0);
    EXPECT_LT(dragged / drags, whole / 10);
}

}  // namespace
}  // namespace zr7
