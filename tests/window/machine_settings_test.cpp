// The machine settings: switching units converts every length and rate, a text height brings
// real-size heights into the form and keeps them between starts, and only what the dialog
// writes is read back from the stored file.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "generation/program/machine_file.h"
#include "tests/window/desktop_stand_in.h"
#include "window/bench_window.h"

namespace scrivafresa {

using namespace test_support;

namespace {

QLineEdit* FieldOf(MachineSettingsDialog& dialog, SettingField field) {
    return dialog.Fields[static_cast<std::size_t>(field)];
}

struct Conversion {
    std::string name;
    SettingField field;
    bool fromInches;
    const char* typed;
    const char* converted;
};

void PrintTo(const Conversion& c, std::ostream* out) {
    *out << c.name;
}

class UnitsSwitchTest : public ::testing::TestWithParam<Conversion> {};

TEST_P(UnitsSwitchTest, ConvertsTheFieldAndChangingBackGivesTheTypedText) {
    const Conversion& c = GetParam();
    MachineSettingsDialog dialog(
        DefaultMachineSettings(c.fromInches ? ProgramUnits::Inches : ProgramUnits::Millimetres));
    QLineEdit* field = FieldOf(dialog, c.field);
    field->setText(QString::fromUtf8(c.typed));
    dialog.Units->setCurrentIndex(c.fromInches ? 0 : 1);
    EXPECT_EQ(field->text(), QString::fromUtf8(c.converted));
    // Back without a change: not twice rounded.
    dialog.Units->setCurrentIndex(c.fromInches ? 1 : 0);
    EXPECT_EQ(field->text(), QString::fromUtf8(c.typed));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, UnitsSwitchTest,
    ::testing::Values(
        // Rates and the deepest cut keep the three decimals their fields take.
        Conversion{"FeedToInch", SettingField::Feed, false, "300", "11.811"},
        Conversion{"FeedToMm", SettingField::Feed, true, "12.5", "317.5"},
        Conversion{"PlungeFeedToInch", SettingField::PlungeFeed, false, "80.5", "3.169"},
        Conversion{"RapidRateToInch", SettingField::RapidRate, false, "1000", "39.37"},
        Conversion{"MaxDepthToInch", SettingField::MaxDepth, false, "1", "0.039"},
        Conversion{"MaxDepthToMm", SettingField::MaxDepth, true, "0.25", "6.35"},
        // Lengths in the units' decimals: three in mm, four in inch.
        Conversion{"TextHeightToInch", SettingField::TextHeight, false, "12.5", "0.4921"},
        Conversion{"TextHeightToMm", SettingField::TextHeight, true, "2", "50.8"},
        Conversion{"TravelToInch", SettingField::TravelHeight, false, "2", "0.0787"},
        Conversion{"DepthToInch", SettingField::Depth, false, "-1", "-0.0394"},
        Conversion{"DepthToMm", SettingField::Depth, true, "-0.01", "-0.254"},
        Conversion{"WorkAreaToInch", SettingField::WorkAreaSize, false, "200x150", "7.874x5.9055"},
        Conversion{"WorkAreaToMm", SettingField::WorkAreaSize, true, "8x6.5", "203.2x165.1"},
        // What is not a length stays; so does what does not read as one.
        Conversion{"SpindleSpeedStays", SettingField::SpindleSpeed, false, "12000", "12000"},
        Conversion{"BitAngleStays", SettingField::BitAngle, false, "60", "60"},
        Conversion{"SpindleWaitStays", SettingField::SpindleWait, true, "0.5", "0.5"},
        Conversion{"EmptyPlungeFeedStays", SettingField::PlungeFeed, false, "", ""},
        Conversion{"BadFeedStays", SettingField::Feed, false, "fast", "fast"},
        // The tolerance is a length; the planner's settings are GRBL's, in mm whatever the units.
        Conversion{"ToleranceToInch", SettingField::Tolerance, false, "0.01", "0.0004"},
        Conversion{"EmptyToleranceStays", SettingField::Tolerance, false, "", ""},
        Conversion{"MaxRateStays", SettingField::MaxRate, false, "500,500,300", "500,500,300"},
        Conversion{"AccelerationStays", SettingField::Acceleration, true, "10,10,5", "10,10,5"},
        Conversion{"JunctionDeviationStays", SettingField::JunctionDeviation, false, "0.02",
                   "0.02"}),
    [](const ::testing::TestParamInfo<Conversion>& info) { return info.param.name; });

TEST(UnitsSwitch, AFieldChangedInTheNewUnitsIsConvertedBackAndTheResultIsAccepted) {
    MachineSettings mm;
    mm.controllerReady = true;
    mm.textHeight = 12'500;
    MachineSettingsDialog dialog(mm);
    dialog.Units->setCurrentIndex(1);
    FieldOf(dialog, SettingField::Feed)->setText(QStringLiteral("10"));
    dialog.Units->setCurrentIndex(0);
    EXPECT_EQ(FieldOf(dialog, SettingField::Feed)->text(), QStringLiteral("254"));
    EXPECT_EQ(FieldOf(dialog, SettingField::TextHeight)->text(), QStringLiteral("12.5"));

    dialog.Units->setCurrentIndex(1);
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << dialog.Problem->text().toStdString();
    const MachineSettings& inch = dialog.Settings();
    EXPECT_EQ(inch.controller.units, ProgramUnits::Inches);
    EXPECT_EQ(inch.controller.feed, 10'000);
    EXPECT_EQ(inch.textHeight, 4'921);
    EXPECT_EQ(inch.travelHeight, 787);
    EXPECT_EQ(inch.depth, -394);
}

TEST(MachineSettingsDialogProblems, SaysWhatAFieldNeedsInTheWindowsLanguage) {
    MachineSettingsDialog dialog(MachineSettings{});
    for (SettingField field : {SettingField::Feed, SettingField::TravelHeight}) {
        FieldOf(dialog, field)->setText(QStringLiteral("fast"));
        dialog.accept();
        EXPECT_TRUE(dialog.Problem->text().contains(QStringLiteral("需要")))
            << dialog.Problem->text().toStdString();
        EXPECT_FALSE(dialog.Problem->text().contains(QStringLiteral("needs")));
        FieldOf(dialog, field)->setText(QStringLiteral("2"));
    }
}

// The reason a field is refused is read whole, not under the rows around it.
TEST(MachineSettingsDialogProblems, TheProblemShowsWhole) {
    MachineSettingsDialog dialog(MachineSettings{});
    dialog.show();
    FieldOf(dialog, SettingField::WorkAreaSize)->setText(QStringLiteral("200 by 150"));
    dialog.accept();
    QCoreApplication::processEvents();
    const QLabel* problem = dialog.Problem;
    EXPECT_GE(problem->height(), problem->heightForWidth(problem->width()));
    EXPECT_LE(problem->geometry().bottom(), dialog.height());
    // Below the fields, which scroll on a short screen, never over them.
    const QScrollArea* fields = dialog.findChild<QScrollArea*>();
    ASSERT_NE(fields, nullptr);
    EXPECT_TRUE(fields->isAncestorOf(FieldOf(dialog, SettingField::WorkAreaSize)));
    EXPECT_GE(problem->geometry().top(), fields->geometry().bottom());
}

// 机床: a named machine chosen, saved to a machine file, one's own loaded from one; a bad
// line named in Chinese with its number, the machine kept as it was.
TEST(MachineSettingsDialogMachine, ChoosesSavesAndLoadsAMachine) {
    QTemporaryDir folder;
    MachineSettingsDialog dialog(MachineSettings{});
    EXPECT_EQ(dialog.Machine->currentText(), QStringLiteral("grbl"));
    const int mach3 = dialog.Machine->findData(QStringLiteral("mach3"));
    ASSERT_GE(mach3, 0);
    dialog.Machine->setCurrentIndex(mach3);
    dialog.Machine->activated(mach3);
    // The machine chosen brings its own planner settings into the fields the time is reckoned on.
    auto limitsShown = [&dialog] {
        return FieldOf(dialog, SettingField::MaxRate)->text() + QLatin1Char(' ') +
               FieldOf(dialog, SettingField::Acceleration)->text() + QLatin1Char(' ') +
               FieldOf(dialog, SettingField::JunctionDeviation)->text();
    };
    EXPECT_EQ(limitsShown(), QStringLiteral("2000,2000,1000 200,200,100 0.01"));

    QString chosen = folder.filePath(QStringLiteral("mine.machine"));
    dialog.chooseMachineFile = [&](bool) { return chosen; };
    dialog.SaveMachine->click();
    QFile saved(chosen);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), MachineText(*FindMachineProfile("mach3")));

    auto write = [&](const char* name, const char* text) {
        chosen = folder.filePath(QString::fromLatin1(name));
        QFile file(chosen);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("bad.machine", "machine = grbl\n# mine\nspindle_wait = 3\n");
    dialog.LoadMachine->click();
    EXPECT_EQ(dialog.Problem->text(), QStringLiteral("机床文件第 3 行无法使用：spindle_wait = 3"));
    EXPECT_EQ(dialog.Machine->currentText(), QStringLiteral("mach3"));
    chosen = folder.filePath(QStringLiteral("missing.machine"));
    dialog.LoadMachine->click();
    EXPECT_TRUE(dialog.Problem->text().startsWith(QStringLiteral("无法读取机床文件")));

    write("laser.machine", "machine = laser\nmax_power = 255\n");
    dialog.LoadMachine->click();
    EXPECT_EQ(dialog.Problem->text(), QString());
    EXPECT_EQ(dialog.Machine->currentText(), QStringLiteral("laser（机床文件）"));
    // A laser has no Z axis of its own: the Z figures shown stay.
    EXPECT_EQ(limitsShown(), QStringLiteral("3000,3000,1000 500,500,100 0.01"));
    // A laser has no spindle: its speed is refused until cleared.
    QLineEdit* spindle = dialog.Fields[static_cast<std::size_t>(SettingField::SpindleSpeed)];
    spindle->setText(QStringLiteral("9000"));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.Problem->text().contains(QStringLiteral("激光机没有主轴")));
    spindle->clear();
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.Settings().controller.machine.laser);
    // A spindle machine goes over a path once: a second pass would cut the same groove again.
    FieldOf(dialog, SettingField::Passes)->setText(QStringLiteral("3"));
    dialog.Machine->setCurrentIndex(0);
    dialog.Machine->activated(0);
    dialog.accept();
    EXPECT_TRUE(dialog.Problem->text().contains(QStringLiteral("只有激光机走多遍")))
        << dialog.Problem->text().toStdString();
    EXPECT_EQ(dialog.Settings().controller.machine.maxPower, 255);
}

class MachineSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { QFile::remove(MachineSettingsFile()); }
    void TearDown() override { QFile::remove(MachineSettingsFile()); }

    // The settings file as a person or another program may have left it.
    static void StoreRaw(const QByteArray& lines) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(MachineSettingsFile()).path()));
        QFile file(MachineSettingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[General]\n" + lines);
        ASSERT_TRUE(file.flush());
        // QSettings keeps what it read while a file's size and time stay the same: two stores
        // of one length within the same instant would read as the first.
        static int stores = 0;
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(++stores),
                                     QFileDevice::FileModificationTime));
    }

    DesktopStandIn desktop;
};

// A two-inch text height with the form's own -1 would plunge a whole inch.
TEST_F(MachineSettingsTest, ATextHeightBringsItsRealSizeHeightsIntoTheForm) {
    StoreRaw("controllerReady=true\nunits=inch\nfeed=10\ntextHeight=2\n");
    {
        BenchWindow bench(desktop.Services());
        EXPECT_EQ(bench.Form1->P1->text(), QStringLiteral("0.1"));
        EXPECT_EQ(bench.Form1->P2->text(), QStringLiteral("-0.01"));
        bench.Form1->TestoDaScrivere->setText(QStringLiteral("H"));
        bench.GenerateProgram->trigger();
        ASSERT_TRUE(desktop.errors.empty()) << desktop.errors.front().toStdString();
        const QString program = bench.Form1->Memo1->toPlainText();
        EXPECT_TRUE(program.contains(QStringLiteral("Z-0.0100"))) << program.toStdString();
        EXPECT_FALSE(program.contains(QStringLiteral("Z-1.0000")));

        // Heights typed into the form and run with are kept for the next start.
        bench.Form1->P2->setText(QStringLiteral("-0.02"));
        bench.GenerateProgram->trigger();
        ASSERT_TRUE(desktop.errors.empty()) << desktop.errors.front().toStdString();
    }
    BenchWindow next(desktop.Services());
    EXPECT_EQ(next.Form1->P1->text(), QStringLiteral("0.1"));
    EXPECT_EQ(next.Form1->P2->text(), QStringLiteral("-0.02"));
    EXPECT_EQ(next.Settings().depth, -200);

    // Without the text height the form's scale has its own heights back.
    MachineSettings pixels = next.Settings();
    pixels.textHeight.reset();
    next.SetSettings(pixels);
    EXPECT_EQ(next.Form1->P1->text(), QStringLiteral("2"));
    EXPECT_EQ(next.Form1->P2->text(), QStringLiteral("-1"));
}

TEST_F(MachineSettingsTest, WithoutATextHeightTheFormStartsAtItsOwnHeights) {
    StoreRaw("controllerReady=true\ntravelHeight=5\ndepth=-0.5\n");
    BenchWindow bench(desktop.Services());
    EXPECT_EQ(bench.Form1->P1->text(), QStringLiteral("2"));
    EXPECT_EQ(bench.Form1->P2->text(), QStringLiteral("-1"));
    EXPECT_EQ(bench.Settings().travelHeight, 5'000);
}

TEST_F(MachineSettingsTest, TheDialogsHeightsComeIntoTheFormAndAreCheckedAgainstTheTextHeight) {
    BenchWindow bench(desktop.Services());
    bench.runSettingsDialog = [](MachineSettingsDialog& dialog) {
        dialog.ControllerReady->setChecked(true);
        FieldOf(dialog, SettingField::TextHeight)->setText(QStringLiteral("20"));
        FieldOf(dialog, SettingField::TravelHeight)->setText(QStringLiteral("3.5"));
        FieldOf(dialog, SettingField::Depth)->setText(QStringLiteral("-20"));
        dialog.accept();
        // A depth that reaches the text height leaves no letters: refused at its field.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(FieldOf(dialog, SettingField::Depth)->toolTip().isEmpty());
        FieldOf(dialog, SettingField::Depth)->setText(QStringLiteral("-0.75"));
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    };
    bench.MachineSettingsItem->trigger();
    EXPECT_EQ(bench.Form1->P1->text(), QStringLiteral("3.5"));
    EXPECT_EQ(bench.Form1->P2->text(), QStringLiteral("-0.75"));
}

// Every setting the dialog adds for arcs and the planner comes back as it was stored.
TEST_F(MachineSettingsTest, ArcsToleranceAndThePlannersSettingsAreKeptBetweenStarts) {
    MachineSettings settings = DefaultMachineSettings(ProgramUnits::Inches);
    settings.arcs = true;
    settings.tolerance = 12;
    settings.machine.maxRate = {1200, 1100.5, 300};
    settings.machine.acceleration = {25, 20, 5};
    settings.machine.junctionDeviation = 0.02;
    StoreMachineSettings(settings);
    EXPECT_TRUE(LoadMachineSettings() == settings);
}

struct StoredValue {
    std::string name;
    QByteArray line;
    // The settings read, from the defaults.
    std::function<void(MachineSettings&)> expected = [](MachineSettings&) {};
};

void PrintTo(const StoredValue& c, std::ostream* out) {
    *out << c.line.toStdString();
}

class StoredValueTest : public MachineSettingsTest,
                        public ::testing::WithParamInterface<StoredValue> {};

TEST_P(StoredValueTest, OnlyWhatTheDialogWritesIsRead) {
    const StoredValue& c = GetParam();
    StoreRaw(c.line + '\n');
    MachineSettings expected;
    c.expected(expected);
    const MachineSettings read = LoadMachineSettings();
    EXPECT_TRUE(read == expected);
    EXPECT_EQ(read.controllerReady, expected.controllerReady);
    EXPECT_EQ(read.controller.units, expected.controller.units);
    EXPECT_EQ(read.travelHeight, expected.travelHeight);
    EXPECT_EQ(read.depth, expected.depth);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, StoredValueTest,
    ::testing::Values(
        StoredValue{"ControllerReadyTrue", "controllerReady=true",
                    [](MachineSettings& s) { s.controllerReady = true; }},
        StoredValue{"ControllerReadyMaybe", "controllerReady=maybe"},
        StoredValue{"ControllerReadyOne", "controllerReady=1"},
        StoredValue{"ControllerReadyYes", "controllerReady=yes"},
        StoredValue{"ControllerReadyEmpty", "controllerReady="},
        StoredValue{"ControllerReadyList", "controllerReady=true, true"},
        StoredValue{"UnitsInch", "units=inch",
                    [](MachineSettings& s) { s = DefaultMachineSettings(ProgramUnits::Inches); }},
        StoredValue{"UnitsInches", "units=inches"}, StoredValue{"UnitsCapitalInch", "units=Inch"},
        StoredValue{"FeedWord", "feed=fast"}, StoredValue{"FeedList", "feed=300, 400"},
        StoredValue{"FeedGood", "feed=250",
                    [](MachineSettings& s) { s.controller.feed = 250'000; }},
        StoredValue{"PlungeFeedNegative", "plungeFeed=-5"},
        StoredValue{"SpindleSpeedExponent", "spindleSpeed=1e4"},
        StoredValue{"RapidRateTooFast", "rapidRate=1000001"},
        StoredValue{"BitAngleTooSharp", "bitAngle=5"}, StoredValue{"MaxDepthZero", "maxDepth=0"},
        StoredValue{"SpindleWaitTooLong", "spindleWait=3601"},
        StoredValue{"TextHeightNegative", "textHeight=-5"},
        StoredValue{"TextHeightFourDecimalsInMm", "textHeight=1.2345"},
        StoredValue{"TravelHeightWord", "travelHeight=high"},
        StoredValue{"DepthFourDecimalsInMm", "depth=-0.0001"},
        StoredValue{"DepthGood", "depth=-0.5", [](MachineSettings& s) { s.depth = -500; }},
        StoredValue{"WorkAreaOneSide", "workArea=200"},
        StoredValue{"WorkAreaZero", "workArea=200x0"},
        StoredValue{"WorkAreaTyped", "workArea=@Size(200 150)"},
        StoredValue{"ArcsOn", "arcs=true", [](MachineSettings& s) { s.arcs = true; }},
        StoredValue{"ArcsOne", "arcs=1"},
        StoredValue{"ToleranceGood", "tolerance=0.05",
                    [](MachineSettings& s) { s.tolerance = 50; }},
        StoredValue{"ToleranceZero", "tolerance=0"},
        StoredValue{"ToleranceAboveAUnit", "tolerance=1.5"},
        StoredValue{"MaxRateGood", "maxRate=\"1000,1000,300\"",
                    [](MachineSettings& s) {
                        s.machine.maxRate = {1000, 1000, 300};
                    }},
        StoredValue{"MaxRateTwoAxes", "maxRate=\"500,500\""},
        StoredValue{"AccelerationZero", "acceleration=\"10,0,10\""},
        StoredValue{"JunctionDeviationGood", "junctionDeviation=0.05",
                    [](MachineSettings& s) { s.machine.junctionDeviation = 0.05; }},
        StoredValue{"JunctionDeviationTooLarge", "junctionDeviation=11"}),
    [](const ::testing::TestParamInfo<StoredValue>& info) { return info.param.name; });

}  // namespace
}  // namespace scrivafresa
