#pragma once

#include <QString>
#include <span>

class QFormLayout;
class QLineEdit;

namespace scrivafresa {

// Whether a form's fields all read well: no field has a problem.
bool NoFieldProblems(std::span<const QString> problems);

// Marks each field with its problem (in its tooltip, its text in red; unmarked where it reads
// well) and gives the first problem after its field's caption in `form`, empty when there is
// none. `problems` holds one text per field, empty where the field reads well.
QString ShowFieldProblems(const QFormLayout& form, std::span<QLineEdit* const> fields,
                          std::span<const QString> problems);

}  // namespace scrivafresa
