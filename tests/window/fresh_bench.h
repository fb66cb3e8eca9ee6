#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <memory>

#include "tests/window/desktop_stand_in.h"
#include "window/bench_window.h"
#include "window/machine_settings.h"

namespace scrivafresa::test_support {

// The bench window on the stand-in desktop, each test starting as on a machine where nothing was
// ever stored, and leaving nothing stored behind.
class FreshBenchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QFile::remove(MachineSettingsFile());
        bench = std::make_unique<BenchWindow>(desktop.Services());
        form = bench->Form1;
    }
    void TearDown() override {
        bench.reset();
        QFile::remove(MachineSettingsFile());
    }

    DesktopStandIn desktop;
    std::unique_ptr<BenchWindow> bench;
    TForm1* form = nullptr;
};

// A controller program in mm sized by a 12.5 mm text height, as 机床设置 sets it, and the
// command line's options for the same program.
inline MachineSettings MmAtTextHeight() {
    MachineSettings settings;
    settings.controllerReady = true;
    settings.controller = {250'000, 80'500, ProgramUnits::Millimetres, 12'000'000, 0};
    settings.textHeight = 12'500;
    return settings;
}

inline const QStringList kMmAtTextHeight = {
    QStringLiteral("--feed"),         QStringLiteral("250"),
    QStringLiteral("--plunge-feed"),  QStringLiteral("80.5"),
    QStringLiteral("--units"),        QStringLiteral("mm"),
    QStringLiteral("--spindle"),      QStringLiteral("12000"),
    QStringLiteral("--spindle-wait"), QStringLiteral("0"),
    QStringLiteral("--text-height"),  QStringLiteral("12.5"),
    QStringLiteral("--travel"),       QStringLiteral("2"),
    QStringLiteral("--depth"),        QStringLiteral("-1")};

}  // namespace scrivafresa::test_support
