// A form's problems shown at their fields: each field that reads badly is marked with its
// problem, the others unmarked (a mark left from an earlier reading goes), and the first
// problem is told after its field's caption.
#include "window/field_problems.h"

#include <gtest/gtest.h>

#include <QFormLayout>
#include <QLineEdit>
#include <QWidget>
#include <array>
#include <string>

namespace scrivafresa {
namespace {

struct ProblemsCase {
    std::string name;
    std::array<const char*, 3> problems;
    const char* first;  // as shown, empty when every field reads well
};

void PrintTo(const ProblemsCase& c, std::ostream* os) {
    *os << c.name;
}

class FieldProblemsTest : public ::testing::TestWithParam<ProblemsCase> {};

TEST_P(FieldProblemsTest, MarksEachFieldAndTellsTheFirst) {
    const ProblemsCase& c = GetParam();
    QWidget form;
    auto* layout = new QFormLayout(&form);
    std::array<QLineEdit*, 3> fields;
    const std::array<QString, 3> captions = {QStringLiteral("进给速度"), QStringLiteral("深度"),
                                             QStringLiteral("边框")};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i] = new QLineEdit;
        // Marked by an earlier reading.
        fields[i]->setToolTip(QStringLiteral("旧的问题"));
        fields[i]->setStyleSheet(QStringLiteral("color: #C00000"));
        layout->addRow(captions[i], fields[i]);
    }
    std::array<QString, 3> problems;
    for (std::size_t i = 0; i < problems.size(); ++i)
        problems[i] = QString::fromUtf8(c.problems[i]);

    EXPECT_EQ(ShowFieldProblems(*layout, fields, problems), QString::fromUtf8(c.first));
    EXPECT_EQ(NoFieldProblems(problems), *c.first == '\0');
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i]->toolTip(), problems[i]) << i;
        EXPECT_EQ(fields[i]->styleSheet(),
                  problems[i].isEmpty() ? QString() : QStringLiteral("color: #C00000"))
            << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldProblemsTest,
    ::testing::Values(ProblemsCase{"all_read_well", {"", "", ""}, ""},
                      ProblemsCase{"the_first_of_two", {"", "需要正数", "太宽"}, "深度：需要正数"},
                      ProblemsCase{"the_first_field", {"需要正数", "", ""}, "进给速度：需要正数"},
                      ProblemsCase{"the_last_field", {"", "", "太宽"}, "边框：太宽"}),
    [](const ::testing::TestParamInfo<ProblemsCase>& info) { return info.param.name; });

}  // namespace
}  // namespace scrivafresa
