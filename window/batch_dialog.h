#pragma once

#include <QDialog>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "generation/output/plate_batch.h"
#include "generation/paths/outline_source.h"
#include "generation/paths/text_paths.h"
#include "generation/text/text_table.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressDialog;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace scrivafresa {

class PreviewImage;

// 文件 › 批量…: a table of texts becomes one program per row, or sheets of plates. It shows the
// table's columns and first rows, fills the text for any row, and writes the programs with a
// progress bar that can cancel (nothing is written then).
class BatchDialog : public QDialog {
    Q_OBJECT
  public:
    // `job`: what every plate shares, sized by a text height; `text`: the template to begin with.
    BatchDialog(PlateJob job, const QString& text, QWidget* parent = nullptr);
    ~BatchDialog() override;

    QLineEdit* TablePath;
    QPushButton* ChooseTable;
    QLabel* Columns;
    QTableWidget* FirstRows;
    QLineEdit* Template;
    QLineEdit* Pattern;
    QCheckBox* OnSheet;
    QSpinBox* SheetColumns;
    QSpinBox* SheetRows;
    QLineEdit* Pitch;
    QSpinBox* PreviewRow;
    QLabel* Preview;
    PreviewImage* RowPicture;  // the preview row's toolpath, zoomed to fit
    QPushButton* Write;
    QLabel* Outcome;
    QPlainTextEdit* Notes;

    // Asks for the table's file; empty when none was chosen. Tests answer in place.
    std::function<QString(QWidget* parent)> chooseTablePath;
    // Called as each row begins while writing, with the progress dialog; tests cancel there.
    std::function<void(QProgressDialog& progress, std::size_t row)> atRow;

    // Reads the table and shows it; false, with the reason shown, when it cannot be used.
    bool LoadTable(const QString& path);
    // Shows the text, file and size of the preview row.
    void ShowPreview();
    // Writes every row's program (or the sheets) and shows what was written and refused.
    void WriteClick();

    // The rows shown under the columns.
    static constexpr int kFirstRows = 5;

  private:
    PlateJob job_;
    TextTable table_;
    OutlineSource source_;  // one source and one layout for every row the dialog engraves
    TextPaths paths_;
};

// Why the window cannot engrave a batch with these choices (no text height), or empty.
QString BatchNeedsText(const PlateJob& job);

// How the window words a table, text or file pattern that cannot be used.
QString InputFaultText(const InputFault& fault);

// How the window words a refused row.
QString PlateRefusalText(const PlateNote& note);

}  // namespace scrivafresa
