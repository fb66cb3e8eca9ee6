// The window's V 雕 镶嵌…: the pocket and the plug saved from the window are the command line's
// programs byte for byte, the depths are refused where they are typed as the command line
// refuses them, S follows D, G and F until it is typed, and the choices are kept between starts.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "cli/command_line.h"
#include "tests/window/fresh_bench.h"
#include "window/inlay_dialog.h"
#include "window/inlay_profile.h"
#include "window/window_wording.h"

namespace scrivafresa {

using namespace test_support;

namespace {

void Type(InlayDialog& d, InlayField field, const char* text) {
    d.Field(field)->setText(QString::fromUtf8(text));
    // As typing does: a depth that followed the others becomes the user's own.
    Q_EMIT d.Field(field)->textEdited(d.Field(field)->text());
}

class InlayTest : public FreshBenchTest {
  protected:
    void SetUp() override {
        FreshBenchTest::SetUp();
        bench->SetSettings(MmAtTextHeight());
        bench->VCarve->trigger();
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(36);
        desktop.fontAnswer = font;
        form->Font->click();
        form->TestoDaScrivere->setText(QStringLiteral("Sf"));
    }

    // Opens the dialog, lets `set` fill its fields, and presses OK; true when it was taken.
    bool ChooseInlay(const std::function<void(InlayDialog&)>& set) {
        bool accepted = false;
        bench->runInlayDialog = [&](InlayDialog& dialog) {
            set(dialog);
            dialog.accept();
            accepted = dialog.result() == QDialog::Accepted;
            return accepted;
        };
        bench->InlayItem->trigger();
        return accepted;
    }

    QByteArray SavedBytes() {
        bench->GenerateProgram->trigger();
        form->WaitForRuns();
        EXPECT_TRUE(desktop.errors.empty()) << desktop.errors.front().toStdString();
        desktop.savePathAnswer = folder.filePath(QStringLiteral("saved.gc"));
        bench->SaveProgram->trigger();
        QFile saved(*desktop.savePathAnswer);
        EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
        return saved.readAll();
    }

    QByteArray CommandLineBytes(const QStringList& options) {
        QProcess cli;
        QStringList arguments = {QStringLiteral("--font"), QStringLiteral("DejaVu Sans"),
                                 QStringLiteral("--height"),
                                 QString::number(form->Testo->CanvasFont().Height)};
        arguments << kMmAtTextHeight << QStringLiteral("--strategy") << QStringLiteral("vcarve")
                  << options << QStringLiteral("Sf");
        cli.start(QStringLiteral(SCRIVAFRESA_CLI), arguments);
        EXPECT_TRUE(cli.waitForFinished(60000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return cli.readAllStandardOutput();
    }

    QTemporaryDir folder;
};

struct InlayJobCase {
    const char* name;
    std::function<void(InlayDialog&)> set;
    QStringList options;
};

void PrintTo(const InlayJobCase& job, std::ostream* out) {
    *out << job.name;
}

class InlayJobTest : public InlayTest, public ::testing::WithParamInterface<InlayJobCase> {};

TEST_P(InlayJobTest, SavedFromTheWindowIsTheCommandLinesProgram) {
    const InlayJobCase& job = GetParam();
    ASSERT_TRUE(ChooseInlay(job.set));
    const QByteArray saved = SavedBytes();
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_TRUE(saved == CommandLineBytes(job.options));
    // Without the dialog's choices it is another program: they reached the run.
    EXPECT_FALSE(saved == CommandLineBytes({}));
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, InlayJobTest,
    ::testing::Values(InlayJobCase{"PocketInPassesWithAFlatTip",
                                   [](InlayDialog& d) {
                                       d.Half->setCurrentIndex(1);
                                       Type(d, InlayField::Depth, "2.5");
                                       Type(d, InlayField::StepDown, "1");
                                       Type(d, InlayField::TipWidth, "0.2");
                                   },
                                   {QStringLiteral("--inlay"), QStringLiteral("pocket"),
                                    QStringLiteral("--inlay-depth"), QStringLiteral("2.5"),
                                    QStringLiteral("--step-down"), QStringLiteral("1"),
                                    QStringLiteral("--tip-width"), QStringLiteral("0.2")}},
                      // F and S by default: D / 3 unrounded, as the command line takes them.
                      InlayJobCase{"PlugWithItsDefaultFlatAndStart",
                                   [](InlayDialog& d) {
                                       d.Half->setCurrentIndex(2);
                                       Type(d, InlayField::Depth, "3");
                                       Type(d, InlayField::GlueGap, "0.4");
                                       Type(d, InlayField::Border, "4");
                                   },
                                   {QStringLiteral("--inlay"), QStringLiteral("plug"),
                                    QStringLiteral("--inlay-depth"), QStringLiteral("3"),
                                    QStringLiteral("--glue-gap"), QStringLiteral("0.4"),
                                    QStringLiteral("--border"), QStringLiteral("4")}},
                      InlayJobCase{"PlugWithATypedStart",
                                   [](InlayDialog& d) {
                                       d.Half->setCurrentIndex(2);
                                       Type(d, InlayField::PlugStart, "1.25");
                                       Type(d, InlayField::Border, "3");
                                   },
                                   {QStringLiteral("--inlay"), QStringLiteral("plug"),
                                    QStringLiteral("--plug-start"), QStringLiteral("1.25"),
                                    QStringLiteral("--border"), QStringLiteral("3")}}),
    [](const ::testing::TestParamInfo<InlayJobCase>& info) { return info.param.name; });

// The picture exported from the window draws the width the flat tip truly cuts, as --svg does.
TEST_F(InlayTest, TheExportedPictureIsTheCommandLinesWithTheTip) {
    ASSERT_TRUE(ChooseInlay([](InlayDialog& d) { Type(d, InlayField::TipWidth, "0.3"); }));
    bench->GenerateProgram->trigger();
    form->WaitForRuns();
    ASSERT_TRUE(desktop.errors.empty()) << desktop.errors.front().toStdString();
    desktop.savePathAnswer = folder.filePath(QStringLiteral("window.svg"));
    bench->ExportSvg->trigger();
    const QString expected = folder.filePath(QStringLiteral("cli.svg"));
    CommandLineBytes(
        {QStringLiteral("--tip-width"), QStringLiteral("0.3"), QStringLiteral("--svg"), expected});
    QFile window(*desktop.savePathAnswer), cli(expected);
    ASSERT_TRUE(window.open(QIODevice::ReadOnly));
    ASSERT_TRUE(cli.open(QIODevice::ReadOnly));
    EXPECT_TRUE(window.readAll() == cli.readAll());
}

// Each refusal at the field it is typed in, in Chinese, as the command line refuses the same
// numbers; OK does nothing until it is mended.
TEST_F(InlayTest, WhatTheCommandLineRefusesIsRefusedWhereItIsTyped) {
    struct Refused {
        const char* name;
        std::function<void(InlayDialog&)> set;
        InlayField at;
        const char* says;
    };
    for (const Refused& c : {
             Refused{"a depth of 0", [](InlayDialog& d) { Type(d, InlayField::Depth, "0"); },
                     InlayField::Depth, "需要 0.001 到 1000 之间的数"},
             Refused{"four decimals",
                     [](InlayDialog& d) { Type(d, InlayField::GlueGap, "0.1234"); },
                     InlayField::GlueGap, "最多三位小数"},
             Refused{"a start above the surface typed",
                     [](InlayDialog& d) { Type(d, InlayField::PlugStart, "-1"); },
                     InlayField::PlugStart, "需要 0 到 1000 之间的数"},
             Refused{"a start above the surface by default",
                     [](InlayDialog& d) {
                         Type(d, InlayField::Depth, "1");
                         Type(d, InlayField::GlueGap, "0.5");
                         Type(d, InlayField::Flat, "1");
                     },
                     InlayField::PlugStart, "凸块会从表面以上 0.5 处开始"},
             Refused{"no border", [](InlayDialog& d) { Type(d, InlayField::Border, "0"); },
                     InlayField::Border, "凸块需要边框"},
             Refused{"a border within the bit's reach",
                     // S = 5 - 0.5 - 5/3: a 90° bit reaches 2.834 at the surface.
                     [](InlayDialog& d) { Type(d, InlayField::Border, "2.833"); },
                     InlayField::Border, "V 刀在表面伸出字母之外 2.834"},
             Refused{"a step of nothing",
                     [](InlayDialog& d) { Type(d, InlayField::StepDown, "0"); },
                     InlayField::StepDown, "留空则一次切到底"},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ChooseInlay([&](InlayDialog& d) {
            d.Half->setCurrentIndex(2);
            Type(d, InlayField::Border, "5");
            c.set(d);
            EXPECT_TRUE(d.Problem->text().contains(QString::fromUtf8(c.says)))
                << d.Problem->text().toStdString();
            EXPECT_FALSE(d.Field(c.at)->toolTip().isEmpty());
        }));
        EXPECT_EQ(bench->Inlaying(), InlayChoices{});
    }
    // A pocket reads the pair's glue gap too: its floor's ridges keep below the plug's face.
    EXPECT_FALSE(ChooseInlay([](InlayDialog& d) {
        d.Half->setCurrentIndex(1);
        Type(d, InlayField::GlueGap, "0.1234");
        EXPECT_TRUE(d.Problem->text().contains(QStringLiteral("最多三位小数")))
            << d.Problem->text().toStdString();
    }));
    // The border just beyond the bit's reach is taken.
    EXPECT_TRUE(ChooseInlay([](InlayDialog& d) {
        d.Half->setCurrentIndex(2);
        Type(d, InlayField::Border, "2.834");
    }));
}

// A plug whose border was taken away in 排版 after it was chosen is refused at the run.
TEST_F(InlayTest, APlugWithoutABorderIsRefusedAtTheRun) {
    ASSERT_TRUE(ChooseInlay([](InlayDialog& d) {
        d.Half->setCurrentIndex(2);
        Type(d, InlayField::Border, "4");
    }));
    EXPECT_EQ(bench->Layout().borderMargin, 4);
    LayoutChoices layout = bench->Layout();
    layout.borderMargin = 0;
    bench->SetLayout(layout);
    bench->GenerateProgram->trigger();
    form->WaitForRuns();
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_EQ(desktop.errors[0], PlugNeedsBorderText());
    EXPECT_FALSE(form->ProgramSavable());
}

// A floor too shallow to clear within the plug's border is named as the inlay's depth, which
// is what the user typed, not as 机床设置's maximum depth.
TEST_F(InlayTest, ATooShallowPlugIsRefusedByItsInlayDepth) {
    ASSERT_TRUE(ChooseInlay([](InlayDialog& d) {
        d.Half->setCurrentIndex(2);
        Type(d, InlayField::Depth, "0.002");
        Type(d, InlayField::GlueGap, "0");
        Type(d, InlayField::Flat, "0");
        Type(d, InlayField::Border, "20");
    }));
    bench->GenerateProgram->trigger();
    form->WaitForRuns();
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_TRUE(desktop.errors[0].startsWith(QStringLiteral("镶嵌深度太浅")))
        << desktop.errors[0].toStdString();
}

TEST_F(InlayTest, TheStartFollowsTheOtherDepthsUntilItIsTyped) {
    ChooseInlay([](InlayDialog& d) {
        d.Half->setCurrentIndex(2);
        const auto shown = [&](InlayField field) { return d.Field(field)->text(); };
        EXPECT_EQ(shown(InlayField::Depth), QStringLiteral("5"));
        EXPECT_EQ(shown(InlayField::GlueGap), QStringLiteral("0.5"));
        EXPECT_EQ(shown(InlayField::Flat), QStringLiteral("1.667"));
        EXPECT_EQ(shown(InlayField::PlugStart), QStringLiteral("2.833"));
        Type(d, InlayField::Depth, "6");
        EXPECT_EQ(shown(InlayField::Flat), QStringLiteral("2"));
        EXPECT_EQ(shown(InlayField::PlugStart), QStringLiteral("3.5"));
        Type(d, InlayField::GlueGap, "1");
        EXPECT_EQ(shown(InlayField::PlugStart), QStringLiteral("3"));
        Type(d, InlayField::Flat, "0.5");
        EXPECT_FALSE(d.FlatFollows->isChecked());
        EXPECT_EQ(shown(InlayField::PlugStart), QStringLiteral("4.5"));
        // Typed, S is the user's own and no longer follows.
        Type(d, InlayField::PlugStart, "2");
        EXPECT_FALSE(d.StartFollows->isChecked());
        Type(d, InlayField::Depth, "8");
        EXPECT_EQ(shown(InlayField::PlugStart), QStringLiteral("2"));
        d.StartFollows->setChecked(true);
        EXPECT_EQ(shown(InlayField::PlugStart), QStringLiteral("6.5"));
        EXPECT_TRUE(d.Field(InlayField::PlugStart)->isReadOnly());
    });
}

TEST_F(InlayTest, TheChoicesAreKeptBetweenStarts) {
    ASSERT_TRUE(ChooseInlay([](InlayDialog& d) {
        d.Half->setCurrentIndex(2);
        Type(d, InlayField::Depth, "4.5");
        Type(d, InlayField::Flat, "1");
        Type(d, InlayField::Border, "6");
        Type(d, InlayField::StepDown, "1.5");
        Type(d, InlayField::TipWidth, "0.25");
    }));
    const InlayChoices chosen = bench->Inlaying();
    EXPECT_EQ(chosen.inlay, Inlay::Plug);
    EXPECT_EQ(chosen.depths.depth, 4.5);
    EXPECT_EQ(chosen.depths.flat, 1.0);
    EXPECT_FALSE(chosen.depths.plugStart);  // still follows
    bench.reset();
    bench = std::make_unique<BenchWindow>(desktop.Services());
    EXPECT_EQ(bench->Inlaying(), chosen);
    bench->runInlayDialog = [](InlayDialog& d) {
        EXPECT_EQ(d.Half->currentIndex(), 2);
        EXPECT_EQ(d.Field(InlayField::PlugStart)->text(), QStringLiteral("3"));
        EXPECT_TRUE(d.StartFollows->isChecked());
        EXPECT_FALSE(d.FlatFollows->isChecked());
        return false;
    };
    bench->InlayItem->trigger();
}

// Off with a reason where it cannot apply, as 排版 is.
TEST_F(InlayTest, OffWithoutVCarveOrATextHeight) {
    for (const auto& [name, set, says] :
         std::initializer_list<std::tuple<const char*, std::function<void()>, const char*>>{
             {"outline", [&] { bench->Outline->trigger(); }, "只用于 V 雕"},
             {"no text height",
              [&] {
                  bench->VCarve->trigger();
                  bench->SetSettings(MachineSettings{});
              },
              "文字高度"}}) {
        SCOPED_TRACE(name);
        set();
        bench->runInlayDialog = [says = says](InlayDialog& d) {
            EXPECT_TRUE(d.Notice->text().contains(QString::fromUtf8(says)))
                << d.Notice->text().toStdString();
            EXPECT_FALSE(d.Half->isEnabled());
            for (QLineEdit* field : d.Fields) EXPECT_FALSE(field->isEnabled());
            return false;
        };
        bench->InlayItem->trigger();
    }
}

// Down the middle of the stroke, from the top: the rows of the plug's board and then of the
// pocket's, and the empty rows between the plug's face and the pocket's floor.
struct MiddleColumn {
    int plugTop = -1, plugBottom = -1, pocketTop = -1, pocketBottom = -1;
};

MiddleColumn ReadMiddleColumn(InlayProfile& profile) {
    const QImage picture = profile.grab().toImage();
    MiddleColumn column;
    const int x = picture.width() / 2;
    for (int y = 0; y < picture.height(); ++y) {
        const QColor pixel = picture.pixelColor(x, y);
        if (pixel == InlayProfile::kPlugColor) {
            if (column.plugTop < 0) column.plugTop = y;
            column.plugBottom = y;
        } else if (pixel == InlayProfile::kPocketColor) {
            if (column.pocketTop < 0) column.pocketTop = y;
            column.pocketBottom = y;
        }
    }
    return column;
}

// The plug is drawn above the pocket, apart from it by the room under its face, which grows
// with the glue gap and the flat as they are typed; without an inlay neither half is drawn.
TEST_F(InlayTest, TheProfileDrawsThePlugAboveThePocketAsTheFieldsChange) {
    ChooseInlay([](InlayDialog& d) {
        d.resize(900, 500);
        d.Profile->resize(460, 320);
        d.Half->setCurrentIndex(2);
        const MiddleColumn before = ReadMiddleColumn(*d.Profile);
        ASSERT_GE(before.plugTop, 0);
        ASSERT_GE(before.pocketTop, 0);
        EXPECT_LT(before.plugBottom, before.pocketTop);
        EXPECT_LT(before.plugTop, before.pocketTop);
        EXPECT_GT(before.pocketBottom, before.plugBottom);
        Type(d, InlayField::GlueGap, "1.5");
        const MiddleColumn after = ReadMiddleColumn(*d.Profile);
        EXPECT_GT(after.pocketTop - after.plugBottom, before.pocketTop - before.plugBottom);
        d.Half->setCurrentIndex(0);
        const MiddleColumn none = ReadMiddleColumn(*d.Profile);
        EXPECT_EQ(none.plugTop, -1);
        EXPECT_EQ(none.pocketTop, -1);
    });
}

// The window settles the depths the command line settles for the same options, in both units.
TEST(SettleInlayDepthsTest, GivesTheCommandLinesDepths) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        ProgramUnits units;
        InlayDepthsGiven given;
    };
    for (const Case& c : {
             Case{"defaults in mm", {}, ProgramUnits::Millimetres, {}},
             Case{"defaults in inches", {}, ProgramUnits::Inches, {}},
             Case{"a depth the flat and start follow",
                  {"--inlay-depth", "4.7"},
                  ProgramUnits::Millimetres,
                  {.depth = 4.7}},
             Case{"a gap and a flat",
                  {"--glue-gap", "0.01", "--inlay-flat", "0.05"},
                  ProgramUnits::Inches,
                  {.glueGap = 0.01, .flat = 0.05}},
             Case{"a start of its own",
                  {"--inlay-depth", "6", "--plug-start", "0"},
                  ProgramUnits::Millimetres,
                  {.depth = 6, .plugStart = 0}},
         }) {
        SCOPED_TRACE(c.name);
        const bool inches = c.units == ProgramUnits::Inches;
        std::vector<std::string> arguments = {
            "--feed",        "250",   "--units",    inches ? "inch" : "mm",
            "--text-height", "0.5",   "--travel",   "0.1",
            "--depth",       "-0.01", "--strategy", "vcarve",
            "--inlay",       "plug",  "--border",   "20"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("Sf");
        const cli::CommandLine line = cli::ReadCommandLine(arguments);
        ASSERT_EQ(line.action, cli::Action::Engrave) << line.problem;
        const InlayDepths depths = SettleInlayDepths(c.given, c.units);
        EXPECT_EQ(line.request.strategy.maxDepth, depths.depth);
        EXPECT_EQ(line.request.strategy.plugStart, depths.plugStart);
    }
}

// A length typed in one unit is cut at the same size in the other; a default stays the
// units' own.
TEST(InlayChoicesInTest, ConvertsLengthsAndKeepsDefaults) {
    InlayChoices mm;
    mm.inlay = Inlay::Plug;
    mm.depths.flat = 2.54;
    mm.stepDown = 1;
    mm.tipWidth = 0.2;
    const InlayChoices in = InlayChoicesIn(mm, ProgramUnits::Inches);
    EXPECT_EQ(in.units, ProgramUnits::Inches);
    EXPECT_FALSE(in.depths.depth);
    EXPECT_EQ(in.depths.flat, 0.1);
    EXPECT_EQ(in.stepDown, 0.039);
    EXPECT_EQ(in.tipWidth, 0.008);
    EXPECT_EQ(InlayChoicesIn(in, ProgramUnits::Millimetres).depths.flat, 2.54);
}

}  // namespace

}  // namespace scrivafresa
