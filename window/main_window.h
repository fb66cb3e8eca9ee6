#pragma once

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSize>
#include <QWidget>
#include <functional>

#include "generation/engraving_font.h"
#include "generation/job_figures.h"
#include "generation/outline_source.h"
#include "generation/text_paths.h"
#include "generation/toolpath_order.h"
#include "window/preview_image.h"
#include "window/text_edits.h"
#include "window/window_services.h"

namespace scrivafresa {

// What the bench around the form chooses for a run; the defaults give the form's own program.
struct RunChoices {
    StrategySettings strategy;
    PathOrder order = PathOrder::AsIs;
    // A controller-ready program; the travel and depth fields are then read strictly.
    std::optional<ControllerWords> controller;
    // With a controller: the em height in steps of the units' decimals; the program is then
    // sized in units and the travel and depth fields are read with decimals.
    std::optional<std::int64_t> textHeight;
    // A program any point of which lies outside it is refused, the memo left as it was.
    std::optional<WorkArea> workArea;
};

bool SameControllerWords(const ControllerWords& a, const ControllerWords& b);
bool operator==(const RunChoices& a, const RunChoices& b);

// The working window: the text and its font, the scale, the heights and the cutter diameter in,
// the program, its extents and the toolpath drawing out. The controls hold every value; the
// handlers copy values between them and the engraving core.
class TForm1 : public QWidget {
    Q_OBJECT
  public:
    // Outer size of the window, frame included, used to centre it.
    static constexpr QSize kOuterSize{800, 600};
    // The area the controls are laid out in.
    static constexpr QSize kClientSize{792, 566};

    explicit TForm1(WindowServices services = DesktopServices());
    ~TForm1() override;

    QPlainTextEdit* Memo1;
    QPushButton* Generate;
    QLabel* Label1;
    SelectingLineEdit* P1;
    QLabel* Label2;
    SelectingLineEdit* P2;
    PreviewImage* Testo;
    FontDialogSettings FontDialog1;
    QPushButton* Font;
    QLabel* Label3;
    EngravingTextEdit* TestoDaScrivere;
    QGroupBox* GroupBox1;
    QLabel* Label4;
    QLabel* Dimensioni;
    QScrollBar* ScrollBar1;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    SelectingLineEdit* Diametro;
    QPushButton* Salva;
    SaveDialogSettings SaveDialog1;
    QGroupBox* GroupBox2;
    QPlainTextEdit* Memo3;

    void GenerateClick(QObject* sender);
    void FontClick(QObject* sender);
    void ScrollBar1Change(QObject* sender);
    void DiametroChange(QObject* sender);
    void SalvaClick(QObject* sender);
    void FormShow(QObject* sender);

    // Showing the window from hidden first runs FormShow; the first time it is also centred.
    // Inside another window the form is a part of it, and that window does both.
    void setVisible(bool visible) override;

    const RunChoices& Choices() const { return choices_; }
    void SetChoices(const RunChoices& choices) { choices_ = choices; }
    // The last run as the core gave it (its program is also in the memo).
    const EngravingRun& LastRun() const { return lastRun_; }
    // The scale and heights the last run was made with (its travel height is where its tool
    // starts).
    const ProgramSettings& LastSettings() const { return lastSettings_; }
    // The face that engraves the text in the current engraving font.
    FaceInUse EngravingFace();
    // The preview shows the whole toolpath scaled into it, or 1:1.
    void SetPreviewFitToWindow(bool fit);
    bool PreviewFitsWindow() const { return Testo->FitToWindow(); }

  Q_SIGNALS:
    // After every Generate that made a program, and after a font change.
    void RunFinished();
    void FontChanged();

  private:
    void BuildControls();
    void ConnectHandlers();
    // Both copies of the engraving font, always together.
    void SetEngravingFont(const EngravingFont& font);
    // The preview pen takes the cutter diameter as typed, read the permissive way.
    void SetPenWidthFromDiametro();
    // A handler that fails shows the failure in the error box; the window stays usable.
    void Handle(QObject* sender, void (TForm1::*handler)(QObject*));

    WindowServices services_;
    int pixelsPerInch_;
    OutlineSource outlines_;
    TextPaths paths_;
    RunChoices choices_;
    EngravingRun lastRun_;
    ProgramSettings lastSettings_;
    bool placed_ = false;
};

}  // namespace scrivafresa
