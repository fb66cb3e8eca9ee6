#pragma once

#include <gtest/gtest.h>

#include <QFile>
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

}  // namespace scrivafresa::test_support
