#include "window/field_problems.h"

#include <QFormLayout>
#include <QLineEdit>
#include <algorithm>
#include <cassert>

namespace scrivafresa {

bool NoFieldProblems(std::span<const QString> problems) {
    return std::all_of(problems.begin(), problems.end(),
                       [](const QString& problem) { return problem.isEmpty(); });
}

QString ShowFieldProblems(const QFormLayout& form, std::span<QLineEdit* const> fields,
                          std::span<const QString> problems) {
    assert(fields.size() == problems.size());
    QString first;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i]->setToolTip(problems[i]);
        fields[i]->setStyleSheet(problems[i].isEmpty() ? QString()
                                                       : QStringLiteral("color: #C00000"));
        if (first.isEmpty() && !problems[i].isEmpty())
            first = form.labelForField(fields[i])->property("text").toString() +
                    QStringLiteral("：") + problems[i];
    }
    return first;
}

}  // namespace scrivafresa
