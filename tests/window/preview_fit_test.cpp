// The preview zoomed to fit: the whole toolpath in the frame at its aspect, the cut at its true
// width, the mark at X0 Y0 and a round scale bar; 1:1 as before.
#include <QImage>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "generation/paths/outline_source.h"
#include "generation/program/engraving_program.h"
#include "tests/window/desktop_stand_in.h"

namespace scrivafresa {

using namespace test_support;

namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kMark = qRgb(0, 0x80, 0);

QRect BoxOf(const QImage& picture, QRgb colour) {
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == colour) box |= QRect(x, y, 1, 1);
    return box;
}

// The bounds of the points the program cuts to, in hundredths, Y up.
struct CutBounds {
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
};

CutBounds BoundsOf(const std::vector<PreviewStroke>& strokes) {
    CutBounds bounds;
    for (const PreviewStroke& stroke : strokes) {
        if (stroke.kind != StrokeKind::Cut) continue;
        bounds.minX = std::min<double>(bounds.minX, stroke.programX);
        bounds.maxX = std::max<double>(bounds.maxX, stroke.programX);
        bounds.minY = std::min<double>(bounds.minY, stroke.programY);
        bounds.maxY = std::max<double>(bounds.maxY, stroke.programY);
    }
    return bounds;
}

// The toolpath's drawing area: inside the margin, above the scale bar's strip.
const QRect kFitArea(PreviewImage::kFitMargin, PreviewImage::kFitMargin,
                     PreviewImage::kWidth - 2 * PreviewImage::kFitMargin,
                     PreviewImage::kHeight - 2 * PreviewImage::kFitMargin -
                         PreviewImage::kScaleStrip);

struct TextCase {
    const char* name;
    const char* text;
};

class FitTextTest : public WindowTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(FitTextTest, WholeToolpathFillsTheFrameAtItsAspectWithTheOriginMarked) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(36);
    desktop.fontAnswer = font;
    form->Font->click();
    form->TestoDaScrivere->setText(QString::fromUtf8(GetParam().text));
    form->Diametro->setText(QStringLiteral("0"));
    form->Testo->SetFitToWindow(true);
    form->Generate->click();

    const QImage& picture = form->Testo->Picture();
    const QRect red = BoxOf(picture, kRed);
    ASSERT_FALSE(red.isEmpty());
    // Inside the margin (a hairline cut may reach half a pixel past it) ...
    EXPECT_TRUE(kFitArea.adjusted(-1, -1, 1, 1).contains(red))
        << red.left() << "," << red.top() << " " << red.right() << "," << red.bottom();
    // ... and filling it across or up, whichever is tighter.
    EXPECT_TRUE(std::abs(red.width() - kFitArea.width()) <= 3 ||
                std::abs(red.height() - kFitArea.height()) <= 3)
        << red.width() << "x" << red.height();

    OutlineSource source;
    const QByteArray text = form->TestoDaScrivere->text().toUtf8();
    const EngravingProgram program = GenerateProgram(
        source.GetTextOutline({text.constData(), static_cast<std::size_t>(text.size())},
                              form->Testo->CanvasFont()),
        {});
    const CutBounds cut = BoundsOf(program.strokes);
    const double spanX = cut.maxX - cut.minX;
    const double spanY = cut.maxY - cut.minY;
    ASSERT_GT(spanX, 0);
    ASSERT_GT(spanY, 0);
    // The same scale across and up: the picture's aspect is the toolpath's.
    EXPECT_NEAR(static_cast<double>(red.width() - 1) / (red.height() - 1), spanX / spanY,
                0.03 * spanX / spanY);

    // X0 Y0 lies where the cut's bounds put it, Y up.
    const double originX = red.left() + (0 - cut.minX) / spanX * (red.width() - 1);
    const double originY = red.bottom() - (0 - cut.minY) / spanY * (red.height() - 1);
    bool marked = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            marked |= picture.pixel(static_cast<int>(std::lround(originX)) + dx,
                                    static_cast<int>(std::lround(originY)) + dy) == kMark;
    EXPECT_TRUE(marked) << originX << "," << originY;
    EXPECT_TRUE(kFitArea.adjusted(-1, -1, 1, 1).contains(BoxOf(picture, kMark).center()));
}

INSTANTIATE_TEST_SUITE_P(Texts, FitTextTest,
                         ::testing::Values(TextCase{"ShortText", "Ho"},
                                           TextCase{"LongNameplate",
                                                    "Officina Meccanica Rossi & Figli - Via dei "
                                                    "Tornitori 17 - Bologna"}),
                         [](const ::testing::TestParamInfo<TextCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(WindowTest, TogglingTheFitRedrawsTheLastRunAndLeavesTheActualSizeAsItWas) {
    form->Diametro->setText(QStringLiteral("2"));
    form->Generate->click();
    const QImage actualSize = form->Testo->Picture().copy();

    form->Testo->SetFitToWindow(true);
    const QImage fitted = form->Testo->Picture().copy();
    EXPECT_FALSE(fitted == actualSize);
    EXPECT_FALSE(BoxOf(fitted, kRed).isEmpty());
    // The same picture as a run made while zoomed to fit.
    form->Generate->click();
    EXPECT_TRUE(form->Testo->Picture() == fitted);

    form->Testo->SetFitToWindow(false);
    EXPECT_TRUE(form->Testo->Picture() == actualSize);
    form->Generate->click();
    EXPECT_TRUE(form->Testo->Picture() == actualSize);
}

TEST(PreviewFitTest, CutIsDrawnAtTheCutterDiameterAtTheSameScale) {
    PreviewImage preview;
    preview.SetPenWidth(2);  // program units
    preview.SetFitToWindow(true);
    preview.ClearPreview();
    PreviewStroke cut;
    cut.kind = StrokeKind::Cut;
    cut.color = kColorRed;
    cut.programX = 1000;  // 10 units along X from X0 Y0
    preview.DrawStrokes({cut});

    // 12 units by 2 with the cutter's round ends.
    const QRect red = BoxOf(preview.Picture(), kRed);
    EXPECT_NEAR(static_cast<double>(red.height()) / red.width(), 2.0 / 12, 0.01);
    EXPECT_NEAR(red.width(), kFitArea.width(), 2);
}

// A V-carve run: the travel plunges to `depth` and the cut runs 10 units along X at `depth`.
std::vector<PreviewStroke> CutAlongX(std::int64_t depth) {
    PreviewStroke travel;
    travel.kind = StrokeKind::Travel;
    travel.color = kColorBlue;
    travel.depth = depth;
    PreviewStroke cut = travel;
    cut.kind = StrokeKind::Cut;
    cut.color = kColorRed;
    cut.programX = 1000;
    return {travel, cut};
}

// A bit with a flat tip cuts as much wider as its tip.
TEST(PreviewFitTest, VCarveCutIsAsWideAsTheConeAtItsDepth) {
    struct Case {
        double angle;
        double tip;    // the bit's flat tip, in units
        double width;  // of the groove 1 unit deep, in units
    };
    for (const Case& c : {Case{90, 0, 2}, Case{60, 0, 2 * std::tan(std::numbers::pi / 6)},
                          Case{120, 0, 2 * std::tan(std::numbers::pi / 3)}, Case{90, 0.5, 2.5},
                          Case{60, 0.25, 2 * std::tan(std::numbers::pi / 6) + 0.25}}) {
        PreviewImage preview;
        preview.SetPenWidth(5);  // not the V-bit's width
        preview.SetVBitAngle(c.angle, c.tip);
        preview.SetFitToWindow(true);
        preview.ClearPreview();
        preview.DrawStrokes(CutAlongX(100));
        // The deepest cut is drawn in the stroke's own colour.
        const QRect red = BoxOf(preview.Picture(), kRed);
        EXPECT_NEAR(static_cast<double>(red.height()) / red.width(), c.width / (10 + c.width), 0.01)
            << c.angle << " " << c.tip;
    }
}

TEST(PreviewFitTest, VCarveShadesShallowCutsPalerAndARunAtTheEngravingDepthKeepsTheCutter) {
    PreviewImage preview;
    preview.SetPenWidth(2);
    preview.SetVBitAngle(90);
    preview.SetFitToWindow(true);
    preview.ClearPreview();
    std::vector<PreviewStroke> strokes = CutAlongX(100);
    PreviewStroke shallow = strokes.back();
    shallow.programX = 3000;
    shallow.depth = 20;
    strokes.push_back(shallow);
    preview.DrawStrokes(strokes);
    const QImage& picture = preview.Picture();
    const QRect deep = BoxOf(picture, kRed);
    ASSERT_FALSE(deep.isEmpty());
    // Along the shallow cut, right of the deep one, the colour is a paler red.
    const QRgb pale =
        picture.pixel(deep.right() + (picture.width() - deep.right()) / 2, deep.center().y());
    EXPECT_EQ(qRed(pale), 255);
    EXPECT_GT(qGreen(pale), 0);
    EXPECT_EQ(qGreen(pale), qBlue(pale));

    // Depth 0 everywhere: an outline or centre-line run, as wide as the cutter.
    preview.ClearPreview();
    preview.DrawStrokes(CutAlongX(0));
    const QRect cut = BoxOf(preview.Picture(), kRed);
    EXPECT_NEAR(static_cast<double>(cut.height()) / cut.width(), 2.0 / 12, 0.01);
}

TEST(PreviewFitTest, EmptyRunLeavesTheFrameOnly) {
    PreviewImage preview;
    preview.SetFitToWindow(true);
    preview.ClearPreview();
    preview.DrawStrokes({});
    const QImage& picture = preview.Picture();
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(400, 100), qRgb(255, 255, 255));
    EXPECT_TRUE(BoxOf(picture, kMark).isEmpty());
}

// A dialog may give the preview more room than its picture; the rest shows the window's own
// background, not what the screen held before.
TEST(PreviewFitTest, RoomBeyondThePictureShowsTheWindowsBackground) {
    PreviewImage preview;
    preview.SetFitToWindow(true);
    preview.resize(PreviewImage::kWidth + 30, PreviewImage::kHeight + 40);
    QImage shown(preview.size(), QImage::Format_RGB32);
    shown.fill(qRgb(1, 2, 3));
    preview.render(&shown);
    const QRgb background = preview.palette().window().color().rgb();
    EXPECT_EQ(shown.pixel(10, PreviewImage::kHeight + 20), background);
    EXPECT_EQ(shown.pixel(PreviewImage::kWidth + 10, 10), background);
    EXPECT_EQ(shown.pixel(400, 100), qRgb(255, 255, 255));
}

struct UnitCase {
    const char* name;
    ProgramUnits units;
    std::int64_t textHeight;  // in steps of the units' decimals
    const char* travel;
    const char* depth;
    const char* unit;
};

class ScaleBarUnitsTest : public WindowTest, public ::testing::WithParamInterface<UnitCase> {};

// The bar's pixels per unit are the drawing's: the toolpath's height in units, times them, is
// the height drawn.
TEST_P(ScaleBarUnitsTest, ScaleBarMeasuresTheToolpathInTheProgramsUnits) {
    const UnitCase& c = GetParam();
    RunChoices choices;
    choices.controller = ControllerWords{250'000, 0, c.units, 0, 0};
    choices.textHeight = c.textHeight;
    form->SetChoices(choices);
    EXPECT_TRUE(form->PreviewFitsWindow());
    form->P1->setText(QString::fromUtf8(c.travel));
    form->P2->setText(QString::fromUtf8(c.depth));
    form->Diametro->setText(QStringLiteral("0"));
    form->TestoDaScrivere->setText(QStringLiteral("H"));
    form->Generate->click();
    ASSERT_TRUE(desktop.errors.empty()) << desktop.errors.front().toStdString();

    const EngravingProgram& program = form->LastRun().program;
    const CutBounds cut = BoundsOf(program.strokes);
    const double steps = static_cast<double>(StepsPerUnit(program.decimals));
    const double heightInUnits = (cut.maxY - cut.minY) / steps;
    const std::optional<ScaleBar>& bar = form->Testo->LastScaleBar();
    ASSERT_TRUE(bar);
    ASSERT_GT(bar->length, 0);
    const double pixelsPerUnit = bar->pixels / bar->length;
    const QRect red = BoxOf(form->Testo->Picture(), kRed);
    EXPECT_NEAR(heightInUnits * pixelsPerUnit, red.height(), 3) << bar->caption.toStdString();
    EXPECT_TRUE(bar->caption.startsWith(QString::number(bar->length) + QLatin1Char(' ') +
                                        QString::fromUtf8(c.unit)))
        << bar->caption.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Units, ScaleBarUnitsTest,
    ::testing::Values(UnitCase{"Millimetres", ProgramUnits::Millimetres, 10'000, "2", "-0.5", "mm"},
                      UnitCase{"Inches", ProgramUnits::Inches, 5'000, "0.1", "-0.01", "inch"}),
    [](const ::testing::TestParamInfo<UnitCase>& info) { return std::string(info.param.name); });

struct RoundCase {
    double longest;
    double round;
};

TEST(PreviewFitTest, ScaleBarTakesTheLongestRoundLength) {
    for (const RoundCase& c :
         {RoundCase{1, 1}, RoundCase{1.99, 1}, RoundCase{2, 2}, RoundCase{4.9, 2}, RoundCase{5, 5},
          RoundCase{9.99, 5}, RoundCase{10, 10}, RoundCase{0.37, 0.2}, RoundCase{730, 500},
          RoundCase{0, 0}, RoundCase{-3, 0}})
        EXPECT_DOUBLE_EQ(RoundScaleLength(c.longest), c.round) << c.longest;
}

}  // namespace
}  // namespace scrivafresa
